// The one window of a kind that may be open at a time: asking for it again brings the open one to
// the front instead of making a second.
#pragma once

#include "platform/ui/windows.h"

#include <QPointer>

namespace platform {

template <class T> class OneAtATime
{
public:
    // The open window, or nullptr.
    T *instance() const { return m_window.data(); }

    // The open window; when there is none, `make` makes it and runs its opening first.
    template <class Make> T *open(Make make)
    {
        if (!m_window)
            hold(make());
        return m_window;
    }

    // As open, then shows the window and brings it to the front.
    template <class Make> T *show(Make make)
    {
        T *window = open(make);
        bringToFront(window);
        return window;
    }

    // `window` is the open one from now on (a window that registers itself while it is made);
    // it is forgotten when it is destroyed.
    void hold(T *window) { m_window = window; }

    // `window` has closed: the next request makes a new one, though this one is deleted a little
    // later.
    void release(const T *window)
    {
        if (m_window == window)
            m_window = nullptr;
    }

private:
    QPointer<T> m_window; // empties itself when the window is destroyed
};

} // namespace platform
