#pragma once
#include <memory>

#include "user-interface/EquationPage.h"

namespace Tarnwell::UI::Documents {

// The equations page's content in the program: the painted model text of the graph, built by
// a model navigator over the page's adapter server.
std::unique_ptr<IEquationContent> MakeModelEquationContent();

}  // namespace Tarnwell::UI::Documents
