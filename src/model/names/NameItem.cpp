/*
 * Probes, announces, makes and confirms a rename, with one argument object serving all three
 * handler calls.
 */
#include "model/names/NameItem.h"

namespace Tarnwell::Names {

void NameItem::SetName(const Name& name) {
    if (name == name_) return;
    NameProbeArgs e(this, name_, name);
    OnNameProbing(e);
    if (!e.Accepted) return;
    OnNameChanging(e);
    name_ = name;
    OnNameChanged(e);
}

}  // namespace Tarnwell::Names
