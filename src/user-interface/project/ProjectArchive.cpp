#include "user-interface/project/ProjectArchive.h"

#include "platform/Files.h"
#include "platform/Gzip.h"

namespace Tarnwell::UI::Projects::ProjectArchive {

std::string Read(const std::string& path) {
    // No real project file comes near the limit compressed either.
    return Decompress(Files::ReadFile(path, Gzip::DefaultLimit));
}

std::string Decompress(std::string_view bytes) { return Gzip::Decompress(bytes, Gzip::DefaultLimit); }

std::string Compress(std::string_view xml) { return Gzip::Compress(xml); }

void Write(const std::string& path, std::string_view xml) { Files::ReplaceFile(path, Compress(xml)); }

}  // namespace Tarnwell::UI::Projects::ProjectArchive
