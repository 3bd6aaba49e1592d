#pragma once
#include "Tarnwell.Diagrams/graphs/Node.h"
#include "user-interface/DocumentElement.h"

namespace Tarnwell::UI::Documents {

// What the side editors share about the element a page reports as selected.
namespace SelectedModel {

// The model an element shows: the element itself or its node when it is one, or what the element
// or its node provides through get.
template <class Model, class Provider>
Model* Of(const DocumentElement& element, Model* (Provider::*get)()) {
    if (!element) return nullptr;
    if (auto* m = element.Get<Model>()) return m;
    if (auto* p = element.Get<Provider>()) return (p->*get)();
    if (auto* node = element.Get<Diagrams::Graphs::Node>()) {
        if (auto* m = dynamic_cast<Model*>(node)) return m;
        if (auto* p = dynamic_cast<Provider*>(node)) return (p->*get)();
    }
    return nullptr;
}

// The node a model is, held as an element, or an empty element: an editor keeps it alive until
// it has left the model, since a posted call may come after the node has left its diagram.
template <class Model>
DocumentElement NodeOf(Model* model) {
    if (auto* node = dynamic_cast<Diagrams::Graphs::Node*>(model)) return DocumentElement(node->weak_from_this().lock());
    return {};
}

}  // namespace SelectedModel
}  // namespace Tarnwell::UI::Documents
