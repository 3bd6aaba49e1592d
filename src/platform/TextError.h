#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tarnwell {

// A message for the user kept apart from its language: the English pattern, in which "%1" to
// "%9" stand for the arguments, the arguments, and the place in the document it is about (line
// and position from 1; 0 when there is none). The user interface says it in its own language.
struct MessageText {
    std::string pattern;
    std::vector<std::string> arguments;
    int line = 0;
    int position = 0;
    // The arguments (by index) that are the program's own words, said in the user's language too.
    std::vector<std::size_t> words = {};
    // Sentences that follow the text, each with its own pattern (their places are not used).
    std::vector<MessageText> sentences = {};

    // The pattern with its arguments in place, the sentences after it, and, when the place is
    // known, " Line L, position P.".
    std::string ToString() const;
};

// "%1" to "%9" replaced by the arguments in one pass, so that an argument's own text is never
// taken for a marker; a marker without an argument stays as it is.
std::string FillPattern(const std::string& pattern, const std::vector<std::string>& arguments);

// An error whose message comes with its MessageText. Its what() is the English text.
class TextError : public std::runtime_error {
public:
    explicit TextError(MessageText text) : std::runtime_error(text.ToString()), text_(std::move(text)) {}
    // Only a message: the text is its own pattern, without a place.
    explicit TextError(const std::string& message) : std::runtime_error(message), text_{message, {}, 0, 0} {}
    const MessageText& Text() const { return text_; }

private:
    MessageText text_;
};

}  // namespace Tarnwell
