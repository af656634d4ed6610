/*
 * Opens the about box without a user and checks what the built library says about itself.
 * ModalRecorder answers each dialog at once and runs a callback inside it first, which is where
 * the labels are read. The second test compares the component's exported data with the version
 * block in the library file on disk.
 */
#include "ModalRecorder.h"

#include "glidepane/ComponentInfo.h"
#include "glidepane/Glidepane.h"
#include "glidepane/frmAbout.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace GlidepaneLib;

TEST(frmAbout, ShowsTheLibrarysTitleVersionAndNoticeInPlainText)
{
    ModalRecorder modal;
    QMap<QString, QString> labels;
    bool allPlain = true;
    // Runs for both windows. ShowSystemInfo opens its message box from within this callback, so
    // the callback is entered again and leaves at the name check. The about box was recorded
    // before that, which fixes the order in shown.
    modal.inside = [&](QDialog& dialog) {
        if (dialog.objectName() != QStringLiteral("frmAbout"))
            return;
        for (const char* name : {"lblTitle", "lblVersion", "lblDescription", "lblDisclaimer"}) {
            auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
            // A failed assert leaves only this lambda; the checks after ShowAboutBox still run.
            ASSERT_NE(label, nullptr) << name;
            labels[QLatin1String(name)] = label->text();
            allPlain = allPlain && label->textFormat() == Qt::PlainText;
        }
        ASSERT_NE(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), nullptr);
        // The box has one button; its system-information launcher is reached by no control.
        EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);
        // It cannot start anything here; it says so.
        qobject_cast<frmAbout*>(&dialog)->ShowSystemInfo();
    };
    Glidepane pane;
    pane.ShowAboutBox();

    ASSERT_EQ(modal.shown.size(), 2u);
    EXPECT_EQ(modal.shown[0].title, QStringLiteral("About Glidepane"));
    EXPECT_EQ(labels.value("lblTitle"), QStringLiteral("Glidepane"));
    EXPECT_EQ(labels.value("lblVersion"), QStringLiteral("Version 1.0.0"));
    EXPECT_EQ(labels.value("lblDescription"), QString());
    EXPECT_FALSE(labels.value("lblDisclaimer").isEmpty());
    EXPECT_TRUE(allPlain);
    EXPECT_EQ(modal.shown[1].text, QStringLiteral("System Information Is Unavailable At This Time"));
    EXPECT_EQ(modal.shown[1].title, QStringLiteral("Glidepane"));
}

TEST(ComponentInfo, AnswersNameIdentityVersionAndItsFileCarriesTheVersionBlock)
{
    const ComponentInfo* info = glidepane_component_info();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, "GlidepaneLib.Glidepane");
    EXPECT_STREQ(info->classId, "{1425A704-6B50-11D3-A9F2-00105AD27E52}");
    EXPECT_STREQ(info->version, "1.0.0");

    Dl_info where{};
    // Finds the file the function was loaded from. The path check matters because this test's own
    // binary contains the key searched for below.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&glidepane_component_info), &where), 0);
    const QString path = QString::fromLocal8Bit(where.dli_fname);
    EXPECT_TRUE(path.contains(QStringLiteral("libglidepane.so"))) << path.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString key = QStringLiteral("FileVersion");
    const QByteArray needle(reinterpret_cast<const char*>(key.utf16()), key.size() * 2);
    const qsizetype at = bytes.indexOf(needle);
    ASSERT_GE(at, 0);
    // The value starts 13 UTF-16 units after the key: 11 letters, the terminating zero and one
    // unit of padding to a four-byte boundary. fromUtf16 then reads up to the next zero.
    const auto* value = reinterpret_cast<const char16_t*>(bytes.constData() + at + 13 * 2);
    EXPECT_EQ(QString::fromUtf16(value), QStringLiteral("1.00.0000"));
}
