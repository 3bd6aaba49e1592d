#pragma once
#include <cstdint>

namespace Tarnwell::Lang::Syntaxis {

// The code of a token; the comment gives the text the scanner produces for it.
enum class SyntacticTokenCode : std::int32_t {
    None = 0,           // a delimiter not in the table
    Spacer,             // white space
    Integer,            // integer literal
    Double,             // real literal
    Word,               // any other word
    Plus,               // +
    Minus,              // -
    Star,               // *
    Slash,              // /
    Power,              // ^
    PlusPipe,           // :+:
    Equivalency,        // =
    Equality,           // ==
    Inequality,         // !=
    Assignment,         // :=
    Or,                 // or
    And,                // and
    Not,                // not
    If,                 // if
    Then,               // then
    Else,               // else
    Less,               // <
    Greater,            // >
    LessOrEqual,        // <=
    GreaterOrEqual,     // >=
    LeftParenthesis,    // (
    RightParenthesis,   // )
    LeftBracket,        // [
    RightBracket,       // ]
    LeftBrace,          // {
    RightBrace,         // }
    Comma,              // ,
    Semicolon,          // ;
    Colon,              // :
    VerticalLine,       // |
    Range,              // ..
    Module,             // module
    Reservoir,          // reservoir
    Conveyor,           // conveyor
    Queue,              // queue
    Oven,               // oven
    Inflow,             // inflow
    Outflow,            // outflow
    Overflow,           // overflow
    LeakageFlow,        // leakflow
    UnknownFlow,        // unknownFlow
    Of,                 // of
    From,               // from
    RightArrow,         // ->
    LeftArrow,          // <-
    Experiment,         // experiment
    Series,             // series
    SeriesX,            // seriesX
    SeriesY,            // seriesY
    ComposeBlock,       // >>>
    DoAction,           // do!
    AssignBlock,        // Block.assign
    SelectBlock,        // Block.select
    PreemptBlock,       // Block.preempt
};

static_assert(static_cast<int>(SyntacticTokenCode::PreemptBlock) == 58);

}  // namespace Tarnwell::Lang::Syntaxis
