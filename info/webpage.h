// The product web page: shown and opened by the help and about windows.
#pragma once

#include <QString>

namespace info {

inline constexpr char kProductWebPage[] = "https://vux-coloring-book.example/";

inline QString productWebPage() { return QString::fromLatin1(kProductWebPage); }

// Hands the product web page to the user's default browser. Nothing is reported if none opens.
void openProductWebPage();

} // namespace info
