#pragma once
#include <string>

#include "platform/TextError.h"

namespace Tarnwell::Xml {

// Malformed or refused XML. Line and position count from 1; 0 when unknown.
class XmlException : public TextError {
public:
    XmlException(const std::string& message, int line = 0, int position = 0)
        : TextError(message), line_(line), position_(position) {}
    // A message the user interface can translate; its place follows the text.
    explicit XmlException(MessageText text) : TextError(text), line_(text.line), position_(text.position) {}
    int LineNumber() const { return line_; }
    int LinePosition() const { return position_; }

private:
    int line_;
    int position_;
};

}  // namespace Tarnwell::Xml
