#include "platform/system/singleinstance.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Application");
// The answer while the program cannot act on a request.
const QString kBusy = QStringLiteral("org.freedesktop.DBus.Error.Failed");
const QString kBusyMessage = QStringLiteral("busy: not open yet, or closing");

constexpr int kBusyPatienceMs = 2000;
constexpr int kBusyRetryMs = 100;

std::function<void(const Action &)> g_handler;

// Where desktops look for an application's interface: its ID with the dots as slashes.
QString objectPath(QString appId)
{
    return QLatin1Char('/')
        + appId.replace(QLatin1Char('.'), QLatin1Char('/'))
              .replace(QLatin1Char('-'), QLatin1Char('_'));
}

// The interface desktops use to activate a running application or one of its actions. Each
// request is answered at once and carried out on the next turn of the event loop: the start that
// asked is waiting for the answer, and ends as soon as it has it.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationAdaptor(QObject *host)
        : QDBusAbstractAdaptor(host)
    {
    }

public Q_SLOTS:
    void Activate(const QVariantMap &, const QDBusMessage &message) { request({}, message); }
    // The program opens no files: a desktop that hands it some only brings it to the front.
    void Open(const QStringList &, const QVariantMap &, const QDBusMessage &message)
    {
        request({}, message);
    }
    // A desktop that activates an action itself gives no options.
    void ActivateAction(const QString &name, const QVariantList &parameters, const QVariantMap &,
        const QDBusMessage &message)
    {
        QStringList options;
        for (const QVariant &parameter : parameters)
            options << parameter.toString();
        request({ name, options }, message);
    }

private:
    void request(const Action &action, const QDBusMessage &message)
    {
        // Without a handler the request would be lost with no sign: the start that asked is told,
        // and tells its user.
        if (!g_handler) {
            message.setDelayedReply(true);
            QDBusConnection::sessionBus().send(message.createErrorReply(kBusy, kBusyMessage));
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [action] {
                if (g_handler)
                    g_handler(action);
            },
            Qt::QueuedConnection);
    }
};

// Takes the name, with the interface already there to answer the first request.
bool claim(QDBusConnection &bus, const QString &appId)
{
    auto *host = new QObject(QCoreApplication::instance());
    new ApplicationAdaptor(host);
    if (bus.registerObject(objectPath(appId), host, QDBusConnection::ExportAdaptors)
        && bus.registerService(appId))
        return true;
    bus.unregisterObject(objectPath(appId));
    delete host;
    return false;
}

enum class HandOver { Taken, NoOwner, NoAnswer, Busy };

HandOver ask(QDBusConnection &bus, const QString &appId, const Action *action)
{
    QDBusMessage call = QDBusMessage::createMethodCall(appId, objectPath(appId), kInterface,
        action ? QStringLiteral("ActivateAction") : QStringLiteral("Activate"));
    if (action)
        call << action->name << QVariant(action->options).toList();
    call << QVariantMap();
    // Only the running program may answer: nothing is started for the call.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return HandOver::Taken;
    const QString error = reply.errorName();
    if (error == kBusy && reply.errorMessage() == kBusyMessage)
        return HandOver::Busy;
    return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        ? HandOver::NoOwner
        : HandOver::NoAnswer;
}

// The first call decides whether the running program took the start; the program that answered
// it is there for the rest.
HandOver handOver(QDBusConnection &bus, const QString &appId, const QList<Action> &actions)
{
    if (actions.isEmpty())
        return ask(bus, appId, nullptr);
    const HandOver first = ask(bus, appId, &actions.first());
    if (first == HandOver::Taken)
        for (qsizetype i = 1; i < actions.size(); ++i)
            ask(bus, appId, &actions[i]);
    return first;
}

} // namespace

Start claimApplicationName(const QString &appId, const QList<Action> &actions)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Start::Alone;
    // The running program may end between the claim and the call: the name is tried once more.
    // One that is busy may be closing, and its name free a moment later: it is asked again for a
    // while before this start gives up.
    QElapsedTimer busy;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (claim(bus, appId))
            return Start::First;
        switch (handOver(bus, appId, actions)) {
        case HandOver::Taken:
            return Start::HandedOver;
        case HandOver::Busy:
            if (!busy.isValid())
                busy.start();
            if (busy.hasExpired(kBusyPatienceMs))
                return Start::Busy;
            QThread::msleep(kBusyRetryMs);
            --attempt;
            continue;
        case HandOver::NoOwner:
            continue;
        case HandOver::NoAnswer:
            // A program that holds the name and does not answer (D-Bus waits 25 s) is not
            // waited for again: this start runs by itself rather than leave the user with none.
            return Start::Alone;
        }
    }
    return Start::Alone;
}

void setActivationHandler(std::function<void(const Action &)> handler)
{
    g_handler = std::move(handler);
}

} // namespace platform

#include "singleinstance.moc"
