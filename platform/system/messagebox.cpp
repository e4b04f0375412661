/*
 * Sends each message to the handler from setMessageHandler when one is set, else shows a blocking
 * warning box with a single OK button.
 */
#include "platform/system/messagebox.h"

#include <QMessageBox>

namespace platform {

namespace {
MessageHandler g_messageHandler;
} // namespace

void messageBox(const QString &text)
{
    if (g_messageHandler) {
        g_messageHandler(text);
        return;
    }
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("VUX Coloring Book"), text, QMessageBox::Ok);
    box.exec();
}

void setMessageHandler(MessageHandler handler) { g_messageHandler = std::move(handler); }

} // namespace platform
