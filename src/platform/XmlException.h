#pragma once
#include <stdexcept>
#include <string>

namespace Tarnwell::Xml {

// Malformed or refused XML. Line and position count from 1; 0 when unknown.
class XmlException : public std::runtime_error {
public:
    XmlException(const std::string& message, int line = 0, int position = 0)
        : std::runtime_error(message), line_(line), position_(position) {}
    int LineNumber() const { return line_; }
    int LinePosition() const { return position_; }

private:
    int line_;
    int position_;
};

}  // namespace Tarnwell::Xml
