#pragma once
#include <string>
#include <string_view>

// The compression layer of project files: the XML document is built and read in memory, the file
// holds it gzip-compressed.
namespace Tarnwell::UI::Projects::ProjectArchive {

// The XML document of a project file. std::runtime_error when the file cannot be read;
// Gzip::GzipException when it is not gzip, is damaged or truncated, or inflates beyond the limit.
std::string Read(const std::string& path);
// The same over the file's bytes.
std::string Decompress(std::string_view bytes);
// The file's bytes for an XML document.
std::string Compress(std::string_view xml);
// Compresses the document and replaces the file with it as one step: on an error the old file
// stays as it was.
void Write(const std::string& path, std::string_view xml);

}  // namespace Tarnwell::UI::Projects::ProjectArchive
