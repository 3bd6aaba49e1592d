// Reading the legacy environment tables of an older project file: about 10 MB of fonts,
// templates and Base64 images of 50 to 500 KB each, end to end, and the Base64 decoding alone.
// Aims: at least 100 MB/s end to end; peak memory within 3 times the input.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Base64Text.h"
#include "model/environments/FontTable.h"
#include "model/environments/ImageTable.h"
#include "model/environments/TemplateTable.h"
#include "platform/Base64.h"
#include "platform/FreedMemory.h"
#include "platform/XmlReader.h"

using namespace Tarnwell;
using namespace Tarnwell::Environments;

namespace {

struct Input {
    std::string document;
    std::vector<std::string> images;  // the Base64 texts
    std::size_t imageText = 0;
};

// About 10 MB: 20 fonts, 50 templates and images of 50 to 500 KB of Base64 text.
Input MakeInput(bool lineBreaks) {
    std::mt19937 random(11);
    Input in;
    std::string& d = in.document;
    d = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project version=\"5.0\">\n\t<fonts>\n";
    for (int i = 1; i <= 20; ++i)
        d += "\t\t<font id=\"" + std::to_string(i) + "\">\n\t\t\t<name>Font " + std::to_string(i) +
             "</name>\n\t\t\t<size>" + std::to_string(8 + i % 7) + ".5</size>\n\t\t</font>\n";
    d += "\t</fonts>\n\t<images>\n";
    std::uniform_int_distribution<int> size(50 * 1024 * 3 / 4, 500 * 1024 * 3 / 4);
    for (int id = 1; in.imageText < 10'000'000 - 300'000; ++id) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size(random)));
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        in.images.push_back(Testing::Base64Text(bytes, lineBreaks ? 76 : 0));
        in.imageText += in.images.back().size();
        d += "\t\t<image id=\"" + std::to_string(id) + "\" name=\"picture " + std::to_string(id) + "\">" +
             in.images.back() + "</image>\n";
    }
    d += "\t</images>\n\t<templates>\n";
    for (int i = 1; i <= 50; ++i)
        d += "\t\t<template id=\"" + std::to_string(i) + "\" format=\"{0:F" + std::to_string(i % 5) + "}\">Value " +
             std::to_string(i) + "</template>\n";
    d += "\t</templates>\n</project>\n";
    return in;
}

struct Tables {
    FontTable fonts;
    ImageTable images;
    TemplateTable templates;
};

void ReadTables(const std::string& document, Tables& t) {
    Xml::XmlReader reader(document);
    Xml::VisitChildren(reader, [&t](Xml::XmlReader& r) {
        if (r.IsAtElement("fonts")) t.fonts.ReadXml(r);
        else if (r.IsAtElement("images")) t.images.ReadXml(r);
        else if (r.IsAtElement("templates")) t.templates.ReadXml(r);
    });
}

long StatusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// Peak resident memory of one read above what the process held before, in bytes; -1 where the
// kernel cannot reset its high-water mark. Freed memory is returned first (and glibc, where it
// serves, maps and unmaps large blocks one by one), so that resident memory follows what the read
// holds.
double PeakOfOneRead(const std::string& document) {
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024);
    Tarnwell::FreedMemory::ReturnToSystem();
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        if (!reset) return -1;
    }
    long before = StatusKilobytes("VmRSS:");
    {
        Tables t;
        ReadTables(document, t);
        benchmark::DoNotOptimize(t.images.Count());
    }
    long peak = StatusKilobytes("VmHWM:");
    return before < 0 || peak < 0 ? -1 : static_cast<double>(peak - before) * 1024;
}

void ReadLegacyTables(benchmark::State& state) {
    const Input in = MakeInput(state.range(0) != 0);
    for (auto _ : state) {
        Tables t;
        ReadTables(in.document, t);
        benchmark::DoNotOptimize(t.images.Images().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(in.document.size()));
    state.counters["input_MB"] = static_cast<double>(in.document.size()) / 1e6;
    state.counters["images"] = static_cast<double>(in.images.size());
}
BENCHMARK(ReadLegacyTables)->ArgName("line_breaks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void DecodeBase64Only(benchmark::State& state) {
    const Input in = MakeInput(state.range(0) != 0);
    for (auto _ : state)
        for (const std::string& text : in.images) benchmark::DoNotOptimize(Base64::Decode(text).data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.imageText));
}
BENCHMARK(DecodeBase64Only)->ArgName("line_breaks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Last, as it changes how the allocator works: the peak memory of one read per input size.
void PeakMemory(benchmark::State& state) {
    const Input in = MakeInput(false);
    double peak = 0;
    for (auto _ : state) peak = PeakOfOneRead(in.document);
    state.counters["input_MB"] = static_cast<double>(in.document.size()) / 1e6;
    state.counters["peak_per_input"] = peak < 0 ? -1 : peak / static_cast<double>(in.document.size());
}
BENCHMARK(PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
