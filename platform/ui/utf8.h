#pragma once

#include <QString>

#include <string_view>

namespace platform::ui {

// Data-layer text is UTF-8 held in string views. The program's own texts
// are plain literals, which Qt reads as UTF-8.
inline QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace platform::ui
