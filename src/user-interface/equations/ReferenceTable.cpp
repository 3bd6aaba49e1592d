// The language reference of the manual: every reserved name that the compiler gives a meaning,
// with its group, its value and an example. The forms and descriptions come from the constructs
// list (LexemeTable.cpp), so the manual says what the side column says.
#include "user-interface/equations/ReferenceTable.h"

#include <QtGlobal>

namespace Tarnwell::UI::Equations {

namespace {
using G = ReferenceGroup;
using V = ReferenceValue;
}  // namespace

// Hands out a reference to one array that lives until the program ends, so callers may keep the
// reference and the text pointers in the rows. The rows stand in eight unbroken runs, in the order
// of the ReferenceGroup enumerators: 11, 25, 13, 1, 16, 7, 29 and 34, which add up to the 136 of
// ReferenceRowCount. A consumer can therefore start a heading wherever Group differs from the row
// before; a row placed outside its run would make such a consumer show its group twice.
const std::array<ReferenceRow, ReferenceRowCount>& ReferenceRows() {
    // The count has to move with the rows. One row too many does not compile, but one too few
    // does: the last element then has a null Name and Example and the enumerators of value zero,
    // TimeAndConstants and Number. The outer braces open the std::array and the inner ones the
    // array it wraps; with a single pair the first row would be taken for the whole wrapped array.
    // Only dtmin and dtmax set Form and Description; the other rows stop after Example and get
    // null from the defaults in ReferenceRow.
    static const std::array<ReferenceRow, ReferenceRowCount> rows{{
        {"time", G::TimeAndConstants, V::Number, "10 + 2 * time"},
        {"pi", G::TimeAndConstants, V::Number, "2 * pi / 12"},
        {"true", G::TimeAndConstants, V::Logical, "if true then 1 else 0"},
        {"false", G::TimeAndConstants, V::Logical, "if false then 1 else 0"},
        {"infinity", G::TimeAndConstants, V::Number, "min(capacity, infinity)"},
        {"nan", G::TimeAndConstants, V::Number, "if time < 5 then nan else 1"},
        {"step", G::TimeAndConstants, V::Number, "100 + step(20, 5)"},
        {"pulse", G::TimeAndConstants, V::Number, "pulse(3, 1, 10)"},
        {"ramp", G::TimeAndConstants, V::Number, "ramp(2, 5, 15)"},
        {"sinwave", G::TimeAndConstants, V::Number, "50 + sinwave(10, 12)"},
        {"coswave", G::TimeAndConstants, V::Number, "50 + coswave(10, 12)"},

        {"abs", G::Mathematics, V::Number, "abs(target - level)"},
        {"sqrt", G::Mathematics, V::Number, "sqrt(area)"},
        {"int", G::Mathematics, V::Number, "int(time / 7)"},
        {"round", G::Mathematics, V::Number, "round(demand)"},
        {"power", G::Mathematics, V::Number, "power(1.05, time)"},
        {"mod", G::Mathematics, V::Number, "mod(time, 7)"},
        {"min", G::Mathematics, V::Number, "min(demand, capacity)"},
        {"max", G::Mathematics, V::Number, "max(0, stock - reserve)"},
        {"sum", G::Mathematics, V::Number, "sum(sales)"},
        {"prod", G::Mathematics, V::Number, "prod(factors)"},
        {"mean", G::Mathematics, V::Number, "mean(a, b, c)"},
        {"length", G::Mathematics, V::Integer, "length(sales)"},
        {"low", G::Mathematics, V::Integer, "low(sales)"},
        {"high", G::Mathematics, V::Integer, "high(sales)"},
        {"exp", G::Mathematics, V::Number, "exp(-0.1 * time)"},
        {"log", G::Mathematics, V::Number, "log(population)"},
        {"sin", G::Mathematics, V::Number, "sin(2 * pi * time / 12)"},
        {"cos", G::Mathematics, V::Number, "cos(2 * pi * time / 12)"},
        {"tan", G::Mathematics, V::Number, "tan(angle)"},
        {"arcsin", G::Mathematics, V::Number, "arcsin(0.5)"},
        {"arccos", G::Mathematics, V::Number, "arccos(0.5)"},
        {"arctan", G::Mathematics, V::Number, "arctan(dy, dx)"},
        {"sinh", G::Mathematics, V::Number, "sinh(x)"},
        {"cosh", G::Mathematics, V::Number, "cosh(x)"},
        {"tanh", G::Mathematics, V::Number, "tanh(x)"},

        {"integ", G::DelaysAndSmoothing, V::Number, "integ(births - deaths, 1000)"},
        {"init", G::DelaysAndSmoothing, V::Number, "population - init(population)"},
        {"discrete", G::DelaysAndSmoothing, V::Number, "discrete(if stock < 10 then 50 else 0)"},
        {"smooth", G::DelaysAndSmoothing, V::Number, "smooth(sales, 3)"},
        {"smooth3", G::DelaysAndSmoothing, V::Number, "smooth3(sales, 6, 100)"},
        {"smoothN", G::DelaysAndSmoothing, V::Number, "smoothN(sales, 6, 5)"},
        {"delay", G::DelaysAndSmoothing, V::Number, "delay(orders, 2)"},
        {"delay3", G::DelaysAndSmoothing, V::Number, "delay3(orders, 6)"},
        {"delayN", G::DelaysAndSmoothing, V::Number, "delayN(orders, 6, 8, 0)"},
        {"forecast", G::DelaysAndSmoothing, V::Number, "forecast(sales, 4, 2)"},
        {"trend", G::DelaysAndSmoothing, V::Number, "trend(sales, 4, 0)"},
        {"npv", G::DelaysAndSmoothing, V::Number, "npv(cash, 0.05, 0, 1)"},
        {"npve", G::DelaysAndSmoothing, V::Number, "npve(cash, 0.05, 0, 1)"},

        {"table", G::Lookups, V::Table, "table((0, 1), (5, 0.6), (10, 0.2))(crowding)"},

        {"random", G::RandomNumbers, V::Number, "random(0.8, 1.2)"},
        {"randomInt", G::RandomNumbers, V::Integer, "randomInt(1, 6)"},
        {"triangular", G::RandomNumbers, V::Number, "triangular(2, 3, 5)"},
        {"normal", G::RandomNumbers, V::Number, "normal(100, 15)"},
        {"exponential", G::RandomNumbers, V::Number, "exponential(2)"},
        {"erlang", G::RandomNumbers, V::Number, "erlang(0.5, 3)"},
        {"poisson", G::RandomNumbers, V::Integer, "poisson(4)"},
        {"binomial", G::RandomNumbers, V::Integer, "binomial(0.1, 20)"},
        {"randomParam", G::RandomNumbers, V::Number, "randomParam(0.01, 0.05)"},
        {"randomIntParam", G::RandomNumbers, V::Integer, "randomIntParam(1, 3)"},
        {"triangularParam", G::RandomNumbers, V::Number, "triangularParam(10, 12, 20)"},
        {"normalParam", G::RandomNumbers, V::Number, "normalParam(0.03, 0.005)"},
        {"exponentialParam", G::RandomNumbers, V::Number, "exponentialParam(5)"},
        {"erlangParam", G::RandomNumbers, V::Number, "erlangParam(2, 2)"},
        {"poissonParam", G::RandomNumbers, V::Integer, "poissonParam(3)"},
        {"binomialParam", G::RandomNumbers, V::Integer, "binomialParam(0.5, 10)"},

        {"starttime", G::Runs, V::Number, "time - starttime"},
        {"stoptime", G::Runs, V::Number, "stoptime - time"},
        {"dt", G::Runs, V::Number, "stock / dt"},
        {"dtmin", G::Runs, V::Number, "dtmin", "dtmin", QT_TRANSLATE_NOOP("Reference", "The smallest integration time step. It is kept for equations of other tools: Tarnwell integrates with the fixed step dt, and a model that uses dtmin is not ready to run.")},
        {"dtmax", G::Runs, V::Number, "dtmax", "dtmax", QT_TRANSLATE_NOOP("Reference", "The largest integration time step. It is kept for equations of other tools: Tarnwell integrates with the fixed step dt, and a model that uses dtmax is not ready to run.")},
        {"runIndex", G::Runs, V::Integer, "0.01 * runIndex"},
        {"runCount", G::Runs, V::Integer, "runIndex / runCount"},

        {"Stream.exponential", G::Blocks, V::Stream, "Stream.exponential(2)"},
        {"Stream.poisson", G::Blocks, V::Stream, "Stream.poisson(2)"},
        {"Stream.random", G::Blocks, V::Stream, "Stream.random(1, 3)"},
        {"Stream.randomInt", G::Blocks, V::Stream, "Stream.randomInt(1, 3)"},
        {"Stream.triangular", G::Blocks, V::Stream, "Stream.triangular(1, 2, 4)"},
        {"Stream.normal", G::Blocks, V::Stream, "Stream.normal(2, 0.3)"},
        {"Stream.erlang", G::Blocks, V::Stream, "Stream.erlang(1, 2)"},
        {"Stream.binomial", G::Blocks, V::Stream, "Stream.binomial(0.5, 4)"},
        {"Stream.take", G::Blocks, V::Stream, "Stream.take(Stream.exponential(2), 100)"},
        {"Stream.empty", G::Blocks, V::Stream, "Stream.empty"},
        {"GeneratorBlock.byStream", G::Blocks, V::GeneratorBlock, "GeneratorBlock.byStream(arrivals)"},
        {"Block.run", G::Blocks, V::Action, "do! Block.run(GeneratorBlock.byStream(arrivals), customer)"},
        {"Block.runByStream", G::Blocks, V::Action, "do! Block.runByStream(arrivals, customer)"},
        {"Block.queue", G::Blocks, V::Block, "Block.queue(line) >>> Block.seize(server) >>> Block.depart(line)"},
        {"Block.depart", G::Blocks, V::Block, "Block.queue(line) >>> Block.seize(server) >>> Block.depart(line)"},
        {"Block.seize", G::Blocks, V::Block, "Block.seize(server) >>> Block.advance(1) >>> Block.release(server)"},
        {"Block.release", G::Blocks, V::Block, "Block.seize(server) >>> Block.advance(1) >>> Block.release(server)"},
        {"Block.return", G::Blocks, V::Block, "Block.preempt(server) >>> Block.advance(0.5) >>> Block.return(server)"},
        {"Block.enter", G::Blocks, V::Block, "Block.enter(desks) >>> Block.advance(exponential(3)) >>> Block.leave(desks)"},
        {"Block.leave", G::Blocks, V::Block, "Block.enter(desks, 2) >>> Block.advance(4) >>> Block.leave(desks, 2)"},
        {"Block.advance", G::Blocks, V::Block, "Block.advance(exponential(1))"},
        {"Block.priority", G::Blocks, V::Block, "Block.priority(2) >>> urgent_service"},
        {"Block.transfer", G::Blocks, V::Block, "Block.advance(1) >>> Block.transfer(inspection)"},
        {"Block.terminate", G::Blocks, V::Block, "Block.advance(1) >>> Block.terminate"},
        {"Block.identity", G::Blocks, V::Block, "Block.select(if needs_check then inspection else Block.identity)"},
        {"Block.split", G::Blocks, V::Block, "Block.split(2, assembly) >>> assembly"},
        {"Block.assemble", G::Blocks, V::Block, "Block.assemble(3) >>> Block.terminate"},
        {"Block.gather", G::Blocks, V::Block, "Block.gather(3) >>> Block.advance(1) >>> Block.terminate"},
        {"Block.matchChain", G::Blocks, V::Block, "Block.matchChain(pairs) >>> Block.terminate"},

        {"Queue.create", G::Resources, V::Queue, "Queue.create()"},
        {"Facility.create", G::Resources, V::Facility, "Facility.create()"},
        {"Storage.create", G::Resources, V::Storage, "Storage.create(3)"},
        {"MatchChain.create", G::Resources, V::MatchChain, "MatchChain.create()"},
        {"Queue.content", G::Resources, V::Integer, "Queue.content(line)"},
        {"Queue.contentStats", G::Resources, V::TimingStats, "Queue.contentStats(line)"},
        {"Queue.enqueueCount", G::Resources, V::Integer, "Queue.enqueueCount(line)"},
        {"Queue.zeroEntryEnqueueCount", G::Resources, V::Integer, "Queue.zeroEntryEnqueueCount(line)"},
        {"Queue.waitTime", G::Resources, V::SamplingStats, "Queue.waitTime(line)"},
        {"Queue.nonZeroEntryWaitTime", G::Resources, V::SamplingStats, "Queue.nonZeroEntryWaitTime(line)"},
        {"Facility.count", G::Resources, V::Integer, "Facility.count(server)"},
        {"Facility.countStats", G::Resources, V::TimingStats, "Facility.countStats(server)"},
        {"Facility.captureCount", G::Resources, V::Integer, "Facility.captureCount(server)"},
        {"Facility.utilisationCount", G::Resources, V::Integer, "Facility.utilisationCount(server)"},
        {"Facility.utilisationCountStats", G::Resources, V::TimingStats, "Facility.utilisationCountStats(server)"},
        {"Facility.queueLength", G::Resources, V::Integer, "Facility.queueLength(server)"},
        {"Facility.queueLengthStats", G::Resources, V::TimingStats, "Facility.queueLengthStats(server)"},
        {"Facility.totalWaitTime", G::Resources, V::Number, "Facility.totalWaitTime(server)"},
        {"Facility.waitTime", G::Resources, V::SamplingStats, "Facility.waitTime(server)"},
        {"Facility.totalHoldingTime", G::Resources, V::Number, "Facility.totalHoldingTime(server) / time"},
        {"Facility.holdingTime", G::Resources, V::SamplingStats, "Facility.holdingTime(server)"},
        {"Facility.isInterrupted", G::Resources, V::Logical, "if Facility.isInterrupted(server) then 1 else 0"},
        {"Storage.capacity", G::Resources, V::Integer, "Storage.capacity(desks)"},
        {"Storage.content", G::Resources, V::Integer, "Storage.content(desks)"},
        {"Storage.contentStats", G::Resources, V::TimingStats, "Storage.contentStats(desks)"},
        {"Storage.useCount", G::Resources, V::Integer, "Storage.useCount(desks)"},
        {"Storage.usedContent", G::Resources, V::Integer, "Storage.usedContent(desks)"},
        {"Storage.contentUtilisation", G::Resources, V::Integer, "Storage.contentUtilisation(desks)"},
        {"Storage.contentUtilisationStats", G::Resources, V::TimingStats, "Storage.contentUtilisationStats(desks)"},
        {"Storage.queueLength", G::Resources, V::Integer, "Storage.queueLength(desks)"},
        {"Storage.queueLengthStats", G::Resources, V::TimingStats, "Storage.queueLengthStats(desks)"},
        {"Storage.totalWaitTime", G::Resources, V::Number, "Storage.totalWaitTime(desks)"},
        {"Storage.waitTime", G::Resources, V::SamplingStats, "Storage.waitTime(desks)"},
        {"Storage.averageHoldingTime", G::Resources, V::Number, "Storage.averageHoldingTime(desks)"},
    }};
    // The static is initialized once, even if several threads make the first call together, and it
    // is const, so concurrent readers need no lock.
    return rows;
}

// Maps a group to the English source text of its heading. QT_TRANSLATE_NOOP only marks the literal
// for Qt's lupdate tool and yields it unchanged, so the caller still has to translate the result
// in the same "Reference" context. Qt finds a translation by context and source text together, so
// editing one of these strings cuts it off from its existing translations until the translation
// files follow. The literal has static lifetime and must not be freed.
const char* ReferenceGroupTitle(ReferenceGroup group) {
    // Without a default label, compilers that check switches over enums, such as GCC and Clang
    // with -Wswitch, can point here when ReferenceGroup gains an enumerator.
    switch (group) {
        // Also covers the input functions step, pulse, ramp, sinwave and coswave, while starttime,
        // stoptime and dt belong to Runs.
        case G::TimeAndConstants: return QT_TRANSLATE_NOOP("Reference", "Time and constants");
        // Array functions stand here beside the scalar ones; length, low and high are the only
        // rows of this group that give an Integer.
        case G::Mathematics: return QT_TRANSLATE_NOOP("Reference", "Mathematics");
        // The title names integrals first, which the enumerator leaves out, because integ opens
        // this group.
        case G::DelaysAndSmoothing: return QT_TRANSLATE_NOOP("Reference", "Integrals, delays and smoothing");
        // The single row table makes up this group, and it is also the only row whose value is
        // Table.
        case G::Lookups: return QT_TRANSLATE_NOOP("Reference", "Lookups");
        // Sixteen rows: eight draws, then the same eight names with Param at the end, in the same
        // order. Both names of a pair give the same kind of value, for example Integer for
        // randomInt and randomIntParam, so a new distribution needs two matching rows.
        case G::RandomNumbers: return QT_TRANSLATE_NOOP("Reference", "Random numbers");
        // Holds the two rows with a description of their own, dtmin and dtmax, whose text says
        // that a model using them is not ready to run.
        case G::Runs: return QT_TRANSLATE_NOOP("Reference", "Runs");
        // Mixes four kinds of value: Stream, GeneratorBlock, Action and Block. The dotted prefix
        // does not settle the kind: Block.run and Block.runByStream give an Action, the other
        // Block names a Block.
        case G::Blocks: return QT_TRANSLATE_NOOP("Reference", "Blocks and streams");
        // The four create rows come first and give the resource itself; the thirty rows after them
        // read a resource passed as the argument, as in Queue.content(line).
        case G::Resources: return QT_TRANSLATE_NOOP("Reference", "Resources and their statistics");
    }
    // Reached only with a value outside the enumerators, for example one cast from an integer. The
    // empty text keeps the result non-null, and without this return such a value would run off the
    // end of the function, which is undefined behaviour.
    return "";
}

// Does for the kind of value what ReferenceGroupTitle does for the group, with the same duty on
// the caller to translate in the "Reference" context. The texts are lower-case phrases, mostly
// with an article, that fit inside a sentence rather than stand as headings.
const char* ReferenceValueText(ReferenceValue value) {
    // A new ReferenceValue needs a case here as well as its enumerator, or its rows get an empty
    // text.
    switch (value) {
        // The rows int and round are filed under this kind, not under Integer.
        case V::Number: return QT_TRANSLATE_NOOP("Reference", "a number");
        // Covers counts, queue lengths and run numbers as well as the draws randomInt, poisson and
        // binomial with their Param twins.
        case V::Integer: return QT_TRANSLATE_NOOP("Reference", "an integer");
        // Three rows give this kind: true, false and Facility.isInterrupted. Their examples put
        // the name in an if, so that the equation as a whole gives 1 or 0.
        case V::Logical: return QT_TRANSLATE_NOOP("Reference", "a logical value");
        // The text has two parts because a table is itself called: in table((0, 1), (5, 0.6), (10,
        // 0.2))(crowding) the first parentheses build the table from its points, and the second
        // ask it for a number.
        case V::Table: return QT_TRANSLATE_NOOP("Reference", "a lookup table; called with a number, a number");
        // Sixteen rows give a block, and many of their examples chain blocks with >>> into a
        // longer one.
        case V::Block: return QT_TRANSLATE_NOOP("Reference", "a block");
        // Kept apart from a plain block: only GeneratorBlock.byStream gives it, and Block.run
        // takes it as the first argument.
        case V::GeneratorBlock: return QT_TRANSLATE_NOOP("Reference", "a generator block");
        // The ten Stream rows give this kind. Stream.take shows that one stream can be made from
        // another.
        case V::Stream: return QT_TRANSLATE_NOOP("Reference", "a stream of arrivals");
        // The text mentions do! because the examples of the two rows of this kind, Block.run and
        // Block.runByStream, begin with it, unlike the other examples.
        case V::Action: return QT_TRANSLATE_NOOP("Reference", "an action, started by do!");
        // This kind and the next three each come from a single row, the create row of the same
        // name. Rows that take such a resource, like Queue.content or Block.queue, give other
        // kinds.
        case V::Queue: return QT_TRANSLATE_NOOP("Reference", "a queue");
        case V::Facility: return QT_TRANSLATE_NOOP("Reference", "a facility");
        case V::Storage: return QT_TRANSLATE_NOOP("Reference", "a storage");
        // Unlike the other three resources, a match chain has no statistics rows; the example of
        // Block.matchChain is where one is used.
        case V::MatchChain: return QT_TRANSLATE_NOOP("Reference", "a match chain");
        // Seven rows, each ending in Stats and each with an Integer partner lacking that ending,
        // such as Queue.contentStats and Queue.content. Time-weighted means that a value counts
        // for as long as it lasts: a content of 2 for 3 time units and then 0 for 1 has the mean 6
        // / 4 = 1.5, not 1.
        case V::TimingStats: return QT_TRANSLATE_NOOP("Reference", "time-weighted statistics: mean, deviation, minimum and maximum over time");
        // Five rows, none of them ending in Stats, such as Queue.waitTime and
        // Facility.holdingTime. Each observation weighs the same, so waits of 2, 4 and 6 have the
        // mean 4. The total rows, such as Facility.totalWaitTime, give a plain Number instead.
        case V::SamplingStats: return QT_TRANSLATE_NOOP("Reference", "statistics of the observations: count, mean, deviation, minimum and maximum");
    }
    // The same fallback as in ReferenceGroupTitle, so callers get a non-null pointer here too.
    return "";
}

}  // namespace Tarnwell::UI::Equations
