// These sources build as one unit so that their common headers are parsed once.
#include "charts/PlotType.cpp"
#include "i18n/UiTranslations.cpp"
