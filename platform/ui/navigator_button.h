#pragma once

namespace platform::ui {

// The buttons of a DbNavigator, in their order from left to right.
enum class NavigatorButton {
    First,
    Prior,
    Next,
    Last,
    Insert,
    Delete,
    Edit,
    Post,
    Cancel,
    Refresh
};

inline constexpr int navigatorButtonCount = 10;

} // namespace platform::ui
