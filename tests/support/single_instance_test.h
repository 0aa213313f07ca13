// main() of a test that starts a program's run function in-process: the test's application is the program's
// single-instance application and the test object is given it. The instance lock and socket and the settings are
// the test's own, on Qt's offscreen platform. The test links the program's core library, which brings singleapp.
//
//     int main(int argc, char *argv[])
//     {
//         return runSingleInstanceTest<TestFenwarpMain>(kInstanceId, argc, argv);
//     }
#pragma once

#include "settings_home.h"

#include <QTemporaryDir>
#include <QTest>

#include <qtsingleapplication.h>

template <class Test> int runSingleInstanceTest(const QString &instanceId, int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    isolateRuntime(home.path());
    isolateSettings(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QtSingleApplication app(instanceId, argc, argv);
    Test test(&app);
    // QTest's own arguments are not the program's.
    return QTest::qExec(&test, argc, argv);
}
