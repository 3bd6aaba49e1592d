#pragma once

// The widget side of the chart nodes' white area: a scroll area around a white container that a
// result panel fills. Registered once at start-up, before the first chart node is shown.
namespace Tarnwell::Diagrams::Charts::View {

// Installs the maker of the chart areas (ChartAreaModule::SetMaker); calling it again does no harm.
void RegisterChartArea();

}  // namespace Tarnwell::Diagrams::Charts::View
