#include "FenwarpMain.h"

#include "RemoteConfigDialog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMessageBox>

#include "common/CloseOnTerminate.h"
#include "common/ExitCodes.h"
#include "common/Language.h"
#include "common/LostRelease.h"
#include "common/SettingsFile.h"
#include "media/VlcCommon.h"

#include <qtsingleapplication.h>

namespace {

QCommandLineOption option(const char *shortName, const char *longName, const char *valueName, const char *description,
                          const QString &defaultValue = QString())
{
    return QCommandLineOption({QLatin1String(shortName), QLatin1String(longName)},
                              QCoreApplication::translate("main", description, "command line"),
                              QCoreApplication::translate("main", valueName, "command line"), defaultValue);
}

} // namespace

QStringList commandLine(const QStringList &original, const QStringList &left)
{
    QStringList arguments = left;
    for (int i = 1; i + 1 < original.size(); ++i) {
        const QString &name = original.at(i);
        if ((name == QLatin1String("--session") || name == QLatin1String("-session")) && !left.contains(name))
            arguments << QStringLiteral("--session") << original.at(++i);
    }
    return arguments;
}

int runFenwarp(QtSingleApplication &app, const QStringList &arguments)
{
    if (app.isRunning()) {
        app.sendMessage(kInstanceMessage, 500);
        return 0;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Fenwarp"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.1.26"));
    // The log-in form reads this program's own store: a damaged one is moved aside first.
    korvane::guardSettingsStore();

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("main", "IPC 远程配置"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption ipOption = option("i", "ip", "ip", "目标 IPC 的 IP 地址，多个地址用';'分割");
    const QCommandLineOption userOption = option("u", "user", "user", "登录用户名");
    const QCommandLineOption passwordOption = option("p", "password", "password", "登录密码");
    const QCommandLineOption sessionOption =
        option("s", "session", "session port", "登录 IPC 的会话端口", QStringLiteral("80"));
    const QCommandLineOption streamOption =
        option("e", "stream", "stream port", "登录 IPC 的流端口", QStringLiteral("1680"));
    parser.addOptions({ipOption, userOption, passwordOption, sessionOption, streamOption});
    parser.process(arguments);

    korvane::installTranslators(korvane::readBatchLanguage(), {QStringLiteral("Fenwarp")},
                                QCoreApplication::applicationDirPath());

    const QString ip = parser.value(ipOption);
    if (ip.isEmpty()) {
        QMessageBox::information(nullptr, QCoreApplication::translate("main", "IPC 远程配置"),
                                 QCoreApplication::translate("main",
                                                             "请在执行程序后面加上目标IPC的IP地址，\n例如：%1 -i "
                                                             "192.168.1.1")
                                     .arg(QCoreApplication::applicationName()),
                                 QMessageBox::Ok);
        return 0;
    }
    VlcCommon::setPluginPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    qInfo("Try Opening %s ...", ip.toLocal8Bit().constData());

    RemoteConfigDialog dialog(ip);
    // Text that does not parse gives 0, as the batch program expects.
    const int streamPort = parser.value(streamOption).toInt();
    const int sessionPort = parser.value(sessionOption).toInt();
    if (!dialog.login(parser.value(userOption), parser.value(passwordOption), sessionPort, streamPort)) {
        // The batch program reads the exit code only; the user is told here.
        QMessageBox::warning(
            &dialog, dialog.windowTitle(),
            QCoreApplication::translate("main", "登录IPC %1 失败，请检查设备是否连接正常，用户名和密码是否正确")
                .arg(ip),
            QMessageBox::Ok);
        qWarning("Login %s failed!", ip.toLocal8Bit().constData());
        return korvane::kExitLoginFailed;
    }
    qInfo("Successfully logged in %s ...", ip.toLocal8Bit().constData());
    app.setActivationWindow(&dialog, true);
    // The batch program ends the configuration program that it started with SIGTERM: the dialog closes as by its
    // close button, after a running wait or an open box, and logs out.
    const korvane::CloseOnTerminate closeOnTerminate(&dialog);
    // A region, label or period dragged while the window is minimised or another desktop shown ends there, as its
    // release would, instead of following the pointer afterwards.
    korvane::endPressesOfHiddenWindows();
    const int result = dialog.exec();
    app.setActivationWindow(nullptr, false);
    dialog.logout();
    return result;
}
