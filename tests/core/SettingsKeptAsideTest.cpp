#include "ScriptedAnswers.h"
#include "TempDir.h"
#include "TestFiles.h"

#include "core/AppPaths.h"
#include "core/SettingsKeptAside.h"
#include "core/XMLIniFile.h"
#include "core/basUtilities.h"
#include "platform/RenameCalls.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A program folder of its own for the documents and the error log, and the scripted prompt.
class SettingsKeptAsideTest : public ::testing::Test {
protected:
    void SetUp() override { AppPaths::setProgramFolder(folder()); }
    void TearDown() override
    {
        AppPaths::setProgramFolder(QString());
        EXPECT_TRUE(scripted.unexpected.isEmpty()) << scripted.unexpected.join('\n').toStdString();
    }

    QString folder() const { return QString::fromStdString(dir.path().string()); }
    QString file(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    QStringList keptNames(const QString& name) const
    {
        return QDir(folder()).entryList({name + QStringLiteral(".broken-*")}, QDir::Files | QDir::System, QDir::Name);
    }
    QStringList logLines() const
    {
        return QString::fromUtf8(readAll(basUtilities::ErrorLogFile()))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Opens the document as its owner does.
    void openAsOwner(const QString& path)
    {
        XMLIniFile document;
        EXPECT_FALSE(document.InitializeOrNew(path));
    }

    TempDir dir;
    ScriptedAnswers scripted;
};

} // namespace

// Three documents that do not load, one after the other within a second or two, and names of that kind already
// there: each is kept under a name of its own, and no file is replaced.
TEST_F(SettingsKeptAsideTest, AKeptNameNeverReplacesAnotherEvenWithinOneSecond)
{
    const QString path = file(QStringLiteral("Settings_ucPlayer.xml"));
    const QDateTime now = QDateTime::currentDateTime();
    QStringList earlier;
    for (const QDateTime& moment : {now, now.addSecs(1), now.addSecs(2)}) {
        earlier << path + QStringLiteral(".broken-") + moment.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        writeFile(earlier.back(), "earlier " + earlier.back().toUtf8());
    }
    const QByteArray versions[] = {"<Sections><Section", "not xml", "<Sections/><Sections/>"};
    for (const QByteArray& bytes : versions) {
        writeFile(path, bytes);
        scripted.answers.push_back(PromptTypes::Answer::Ok);
        openAsOwner(path);
    }
    const QStringList kept = keptNames(QStringLiteral("Settings_ucPlayer.xml"));
    ASSERT_EQ(kept.size(), 6) << kept.join(QLatin1Char(' ')).toStdString();
    for (const QString& name : earlier)
        EXPECT_EQ(readAll(name), "earlier " + name.toUtf8());
    QList<QByteArray> found;
    for (const QString& name : kept)
        if (!earlier.contains(file(name)))
            found << readAll(file(name));
    std::sort(found.begin(), found.end());
    QList<QByteArray> expected(std::begin(versions), std::end(versions));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(scripted.requests.size(), 3u);
    EXPECT_EQ(logLines().size(), 3);
}

// At start-up every page loads its document: those kept aside are told together, in one message, when the
// program is up; one kept aside later is told by itself.
TEST_F(SettingsKeptAsideTest, WhileOneGathersTheDocumentsAreToldInOneMessage)
{
    const QString player = file(QStringLiteral("Settings_ucPlayer.xml"));
    const QString batch = file(QStringLiteral("Settings_ucBatch.xml"));
    SettingsKeptAside gathered;
    writeFile(player, "not xml");
    openAsOwner(player);
    writeFile(batch, "<Sections>");
    openAsOwner(batch);
    EXPECT_TRUE(scripted.requests.empty());
    EXPECT_EQ(logLines().size(), 2);

    scripted.answers.push_back(PromptTypes::Answer::Ok);
    gathered.tell();
    ASSERT_EQ(scripted.requests.size(), 1u);
    const QString& text = scripted.requests[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("'") + player + QStringLiteral("' could not be read")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("'") + batch + QStringLiteral("' could not be read")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(file(keptNames(QStringLiteral("Settings_ucPlayer.xml")).value(0))));
    EXPECT_TRUE(text.contains(file(keptNames(QStringLiteral("Settings_ucBatch.xml")).value(0))));

    writeFile(player, "not xml again");
    scripted.answers.push_back(PromptTypes::Answer::Ok);
    openAsOwner(player);
    EXPECT_EQ(scripted.requests.size(), 2u);
}

// Something that is no file in the document's place (a named pipe) cannot be moved aside as a document: it is
// left as it is, the user is told so, the page works on its defaults and nothing is written over it, also when
// the page opens and writes its document again at the end.
TEST_F(SettingsKeptAsideTest, WhatCannotBeKeptAsideIsLeftAsItIsAndNotWrittenOver)
{
    const QString path = file(QStringLiteral("Settings_ucBatch.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    scripted.answers.push_back(PromptTypes::Answer::Ok);
    openAsOwner(path);
    EXPECT_TRUE(SettingsKeptAside::held(path));
    ASSERT_EQ(scripted.requests.size(), 1u);
    EXPECT_TRUE(scripted.requests[0].text.contains(
        QStringLiteral("It could not be kept aside (it is not a file), so it is left as it is")))
        << scripted.requests[0].text.toStdString();

    // Its writes fail, without a second message or log line: the page's own write at its end raises nothing.
    XMLIniFile atTheEnd;
    atTheEnd.InitializeOrNew(path);
    EXPECT_FALSE(
        atTheEnd.writeSectionValue(QStringLiteral("ucBatch"), QStringLiteral("ParsePath"), QStringLiteral("/music")));
    EXPECT_TRUE(atTheEnd.LastError().Description.contains(QStringLiteral("it is not written")))
        << atTheEnd.LastError().Description.toStdString();
    EXPECT_NO_THROW(
        atTheEnd.writeOrRaise(QStringLiteral("ucBatch"), QStringLiteral("ParsePath"), QStringLiteral("/music")));
    atTheEnd.setSection(QStringLiteral("ucBatch"));
    EXPECT_FALSE(atTheEnd.deleteKey(QStringLiteral("ParsePath")));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(keptNames(QStringLiteral("Settings_ucBatch.xml")).isEmpty());
    EXPECT_EQ(scripted.requests.size(), 1u);
    EXPECT_EQ(logLines().size(), 1);
}

// A file system without the no-replace rename (NFS and some FUSE homes answer EINVAL, others ENOSYS): the document
// is kept aside all the same, by a hard link and the removal of its old name, and a name of its kind that is taken
// stays as it was.
TEST_F(SettingsKeptAsideTest, WithoutTheNoReplaceRenameTheDocumentIsKeptAsideByALink)
{
    class WithoutRenameFlag : public RenameCalls {
    public:
        int refusal = EINVAL;
        QStringList calls;
        int renameNoReplace(const QByteArray&, const QByteArray&) override
        {
            calls << QStringLiteral("renameat2");
            return refusal;
        }
        int hardLink(const QByteArray& from, const QByteArray& to) override
        {
            calls << QStringLiteral("link");
            return RenameCalls::hardLink(from, to);
        }
        int removeName(const QByteArray& path) override
        {
            calls << QStringLiteral("unlink");
            return RenameCalls::removeName(path);
        }
    };
    for (const int refusal : {EINVAL, ENOSYS}) {
        SCOPED_TRACE(refusal);
        TempDir place;
        AppPaths::setProgramFolder(QString::fromStdString(place.path().string()));
        const QString path = QString::fromStdString(place.file("Settings_ucPlayer.xml"));
        writeFile(path, "not xml");
        // Taken: the names of this second and the next, in case the clock moves on meanwhile.
        const QDateTime now = QDateTime::currentDateTime();
        QStringList taken;
        for (const QDateTime& moment : {now, now.addSecs(1)}) {
            taken << path + QStringLiteral(".broken-") + moment.toString(QStringLiteral("yyyyMMdd-HHmmss"));
            writeFile(taken.back(), "earlier");
        }
        WithoutRenameFlag calls;
        calls.refusal = refusal;
        scripted.answers.push_back(PromptTypes::Answer::Ok);
        const QString kept =
            SettingsKeptAside::keep(path, QStringLiteral("test"), QStringLiteral("not well-formed"), &calls);
        EXPECT_TRUE(kept == taken[0] + QStringLiteral("-2") || kept == taken[1] + QStringLiteral("-2"))
            << kept.toStdString();
        EXPECT_EQ(readAll(kept), "not xml");
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_FALSE(SettingsKeptAside::held(path));
        for (const QString& name : taken)
            EXPECT_EQ(readAll(name), "earlier");
        EXPECT_EQ(calls.calls, (QStringList{"renameat2", "link", "renameat2", "link", "unlink"}));
        ASSERT_EQ(scripted.requests.size(), 1u);
        EXPECT_TRUE(scripted.requests[0].text.contains(QStringLiteral("It is kept as '") + kept + QStringLiteral("'")))
            << scripted.requests[0].text.toStdString();
        scripted.requests.clear();
    }
    AppPaths::setProgramFolder(folder());
}
