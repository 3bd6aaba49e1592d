#pragma once
// The drawing steps of the manual's pictures, kept apart from the form so that each unit of the
// picture host stays small to compile.
#include <initializer_list>

namespace Tarnwell::Diagrams::Graphs {
class Graph;
class Node;
}  // namespace Tarnwell::Diagrams::Graphs
namespace Tarnwell::UI::Documents {
class DiagramPage;
}

namespace ManualDrawing {

using Graph = Tarnwell::Diagrams::Graphs::Graph;
using Node = Tarnwell::Diagrams::Graphs::Node;

void Name(Graph& g, const char* name);
Node& Stock(Graph& g, const char* name, const char* initial, double x, double y);
Node& Aux(Graph& g, const char* name, const char* equation, double x, double y);
Node& Cloud(Graph& g, double x, double y);
// A one-way flow from one node to another; gives its rate.
Node& Flow(Graph& g, Node& from, Node& to, const char* rate, const char* equation);
// bend: how far the link's curve bows out, 0 for a straight link.
void Link(Graph& g, Node& from, Node& to, double bend = 0);
Node& Chart(Graph& g, const char* title, std::initializer_list<const char*> plotted, double x, double y);
// The same chart showing the statistics of the values at the stop time.
void ShowLastValueStatistics(Node& chart, double width, double height);
// Whether the chart shows what a finished run gave it.
bool ChartDrawn(Node& chart);
void Select(Graph& g, Node& node);
void Unselect(Graph& g);
void Centre(Tarnwell::UI::Documents::DiagramPage& page, double x, double y);
void RegisterChartArea();

}  // namespace ManualDrawing
