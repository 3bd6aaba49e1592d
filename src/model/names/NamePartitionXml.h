#pragma once
#include "model/names/NamePartition.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

namespace Tarnwell::Names {

// The "partition" element of a sub-model: the activated names of the tree, starting with the
// root; a selected name is an empty "selection" element, an activated one an "activation"
// element holding its activated subnames.
namespace NamePartitionWriter {
void WriteXml(Xml::XmlWriter& writer, NamePartition& partition);
void WriteNameXml(Xml::XmlWriter& writer, NamePartition& partition, INamed* name);
}  // namespace NamePartitionWriter

namespace NamePartitionReader {
// False when the reader does not stand on a "partition" element. Otherwise the whole element is
// read first (malformed XML throws an XmlException and leaves the partition as it was), then the
// partition is emptied and the selections are replayed into it, as one undoable step. Names that
// no longer exist, and elements without "text-id", are skipped. On return the reader stands on
// the end of the element (on the element itself when it is empty).
bool ReadXml(Xml::XmlReader& reader, NamePartition& partition);
}  // namespace NamePartitionReader

}  // namespace Tarnwell::Names
