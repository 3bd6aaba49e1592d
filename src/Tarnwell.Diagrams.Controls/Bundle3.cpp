// These sources build as one unit so that their common headers are parsed once.
#include "editor/DiagramExpander.cpp"
#include "rendering/Canvas.cpp"
#include "rendering/Renderer.cpp"
#include "rendering/Rendering.cpp"
#include "windows/Windows.cpp"
