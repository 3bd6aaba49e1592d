// Reading an element of many attributes, as a hostile project file may hold (at most 128 are
// read, more are refused): the document read through the platform's pull reader, one element of
// n attributes and its end, with and without one name given twice. The time per attribute should
// be the same at every n.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/XmlException.h"
#include "platform/XmlReader.h"

namespace {

// <e a0="0" a1="1" ... />, the last name given again when duplicate.
std::string Element(int n, bool duplicate) {
    std::string text = "<e";
    for (int i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        text += " a";
        text += k;
        text += "=\"";
        text += k;
        text += '"';
    }
    if (duplicate) text += " a0=\"again\"";
    text += "/>";
    return text;
}

// The time per attribute, whether the element is read or refused; "refused" tells which.
void ReadElement(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool duplicate = state.range(1) != 0;
    const std::string text = Element(n, duplicate);
    bool refused = false;
    for (auto _ : state) {
        try {
            Tarnwell::Xml::XmlReader reader(text);
            while (reader.Read()) benchmark::DoNotOptimize(reader.AttributeCount());
            refused = false;
        } catch (const Tarnwell::Xml::XmlException&) {
            refused = true;
        }
    }
    if (duplicate && !refused) state.SkipWithError("a name given twice was read");
    state.counters["refused"] = refused;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ReadElement)->ArgsProduct({{8, 64, 128, 256, 1024}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
