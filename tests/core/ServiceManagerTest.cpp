/*
 * Drives a ServiceManager between recording publishers and callers. Services are attached under a
 * publisher, and nothing reaches the callers until Notify hands each of them a record per service.
 * CallService goes the other way: it splits a key such as 2_ucTagEditor at the first underscore
 * into id and publisher key and passes the call to that publisher. The callers share one log, so
 * the order across them can be compared.
 */
#include "RaisedError.h"

#include "core/AppError.h"
#include "core/GenericService.h"
#include "core/IServiceCaller.h"
#include "core/IServicePublisher.h"
#include "core/ServiceManager.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Records the services it is called with, then runs onCall if one is set. Recording comes first,
// so a call whose onCall raises is still counted.
class Publisher : public IServicePublisher {
public:
    explicit Publisher(QString key) : m_key(std::move(key)) {}
    void CallService(const std::shared_ptr<IService>& theService) override
    {
        calls.push_back(theService);
        if (onCall)
            onCall();
    }
    QString Key() const override { return m_key; }

    std::vector<std::shared_ptr<IService>> calls;
    std::function<void()> onCall;

private:
    QString m_key;
};

// Logs each offered call as its own name, a space and the call's key, for example "ucPlayer
// 1_ucTagEditor", and keeps the record. The log is held by reference, so it must outlive the
// caller.
class Caller : public IServiceCaller {
public:
    Caller(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {}
    void AddService(const std::shared_ptr<IServiceCall>& theServiceCall) override
    {
        m_log << m_name + QLatin1Char(' ') + theServiceCall->Key();
        received.push_back(theServiceCall);
    }
    QString Name() const override { return m_name; }

    std::vector<std::shared_ptr<IServiceCall>> received;

private:
    QString m_name;
    QStringList& m_log;
};

std::shared_ptr<IService> service(int32_t id, const QString& name, bool hasImplementation,
                                  const QString& publisher = QStringLiteral("ucTagEditor"))
{
    auto s = std::make_shared<GenericService>();
    s->setID(id);
    s->setName(name);
    s->setDescription(name + QStringLiteral(" description"));
    s->setPublisherKey(publisher);
    s->setPublisherName(QStringLiteral("Tag Editor"));
    s->setHasImplementation(hasImplementation);
    return s;
}

class ServiceManagerTest : public ::testing::Test {
protected:
    ServiceManager manager;
    // Declared before the callers, which are constructed with a reference to it and destroyed
    // before it.
    QStringList log;
    Publisher tagEditor{QStringLiteral("ucTagEditor")};
    Caller player{QStringLiteral("ucPlayer"), log};
    Caller frame{QStringLiteral("frmFrame"), log};

    // Only service 1 has an implementation. Registering player before frame fixes the order in
    // which the log is expected to name them.
    void publishTheTagEditor()
    {
        manager.AttachService(&tagEditor, service(1, QStringLiteral("Edit MP3-Tag"), true));
        manager.AttachService(&tagEditor, service(2, QStringLiteral("Play File"), false));
        manager.AttachService(&tagEditor, service(3, QStringLiteral("Stop File"), false));
        manager.AttachService(&tagEditor, service(4, QStringLiteral("Pause File"), false));
        manager.RegisterServiceCaller(&player);
        manager.RegisterServiceCaller(&frame);
    }
};

} // namespace

TEST(GenericService, ANewRecordHasAnImplementationAndOneSetOfSharedFields)
{
    GenericService record;
    EXPECT_TRUE(record.HasImplementation());
    EXPECT_EQ(record.ID(), 0);
    EXPECT_FALSE(record.Parameter().isValid());

    IServiceCall& asCall = record;
    // The name is set through one interface and read through the other, which would fail if each
    // base kept a field of its own.
    asCall.setName(QStringLiteral("Play File"));
    EXPECT_EQ(static_cast<IService&>(record).Name(), QStringLiteral("Play File"));
}

TEST_F(ServiceManagerTest, NotifyOffersEveryServiceToEveryCallerServiceByService)
{
    publishTheTagEditor();
    manager.Notify();

    // Services form the outer loop and callers the inner one: 4 services for 2 callers give 8
    // entries.
    EXPECT_EQ(log, QStringList({"ucPlayer 1_ucTagEditor", "frmFrame 1_ucTagEditor", "ucPlayer 2_ucTagEditor",
                                "frmFrame 2_ucTagEditor", "ucPlayer 3_ucTagEditor", "frmFrame 3_ucTagEditor",
                                "ucPlayer 4_ucTagEditor", "frmFrame 4_ucTagEditor"}));
    ASSERT_EQ(frame.received.size(), 4u);
    EXPECT_EQ(frame.received[0]->Name(), QStringLiteral("Edit MP3-Tag"));
    EXPECT_EQ(frame.received[0]->Description(), QStringLiteral("Edit MP3-Tag description"));
    EXPECT_TRUE(frame.received[0]->HasImplementation());
    for (size_t i = 1; i < 4; ++i)
        EXPECT_FALSE(frame.received[i]->HasImplementation());
    for (const auto& call : frame.received)
        EXPECT_FALSE(call->Parameter().isValid());
    // Each caller gets records of its own.
    EXPECT_NE(frame.received[0], player.received[0]);
}

TEST_F(ServiceManagerTest, ACallerNameAndAPublisherKeyRegisterOnce)
{
    publishTheTagEditor();
    Caller secondFrame(QStringLiteral("frmFrame"), log);
    manager.RegisterServiceCaller(&secondFrame);
    Publisher secondTagEditor(QStringLiteral("ucTagEditor"));
    // The publisher object is new but its key is already registered: service 5 is still added, and
    // calls to it go to the first object, as checked below.
    manager.AttachService(&secondTagEditor, service(5, QStringLiteral("More"), false));

    manager.Notify();
    // Five services for two callers make 10 entries; a second frmFrame taken into the list would
    // have added 5 more.
    EXPECT_EQ(log.size(), 10);
    EXPECT_TRUE(secondFrame.received.empty());

    manager.CallService(QStringLiteral("5_ucTagEditor"), QVariant());
    EXPECT_EQ(tagEditor.calls.size(), 1u);
    EXPECT_TRUE(secondTagEditor.calls.empty());
}

TEST_F(ServiceManagerTest, CallServiceHandsThePublisherTheIdItsKeyAndTheParameter)
{
    publishTheTagEditor();
    manager.CallService(QStringLiteral("2_ucTagEditor"), QStringLiteral("/music/a b.mp3"));

    ASSERT_EQ(tagEditor.calls.size(), 1u);
    const auto& call = tagEditor.calls[0];
    EXPECT_EQ(call->ID(), 2);
    // The service was attached with the publisher name "Tag Editor"; the record handed over
    // carries the key in that field instead.
    EXPECT_EQ(call->PublisherName(), QStringLiteral("ucTagEditor"));
    EXPECT_EQ(call->Parameter().toString(), QStringLiteral("/music/a b.mp3"));
}

TEST_F(ServiceManagerTest, CallServiceFailuresArePassedOnWithTheirHistory)
{
    publishTheTagEditor();
    Publisher underscored(QStringLiteral("a_b"));
    manager.AttachService(&underscored, service(7, QStringLiteral("Seven"), true, QStringLiteral("a_b")));
    // Only the last row of the table gets as far as the publisher; the others fail while the key
    // is checked, split or looked up.
    tagEditor.onCall = [] {
        raiseError(-2147221504, QStringLiteral("ucTagEditor::CallService"), QStringLiteral("busy"));
    };

    // The outer number and source are the same for every row, and the inner error moves into the
    // description as number, source and text. For "a_ucTagEditor" the id part "a" is not a number,
    // hence 13. Publisher keys are compared with case, so "uctageditor" is not found.
    const struct {
        const char* key;
        const char* description;
    } cases[] = {
        {"", "-2147221504 - ServiceKey test - The ServiceKey '' is invalid!"},
        {"x", "5 - ServiceManager::GetIDFromKey - Tunewright - Invalid procedure call or argument"},
        {"a_ucTagEditor", "13 - ServiceManager::GetIDFromKey - Tunewright - Type mismatch"},
        {"2_nobody", "-2147221504 - Find - Publisher 'nobody' not found!"},
        {"2_uctageditor", "-2147221504 - Find - Publisher 'uctageditor' not found!"},
        {"1_ucTagEditor", "-2147221504 - ucTagEditor::CallService - busy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const AppError e = raisedBy([&] { manager.CallService(QString::fromUtf8(c.key), 1); });
        EXPECT_EQ(e.Number, -2147221504);
        EXPECT_EQ(e.Source, QStringLiteral("ServiceManager::CallService"));
        EXPECT_EQ(e.Description, QString::fromUtf8(c.description));
    }

    // The publisher key may itself hold "_".
    manager.CallService(QStringLiteral("7_a_b"), QVariant());
    ASSERT_EQ(underscored.calls.size(), 1u);
    EXPECT_EQ(underscored.calls[0]->ID(), 7);

    manager.Notify();
    EXPECT_EQ(log.size(), 10);
}

TEST_F(ServiceManagerTest, GetPublisherFromKeyTakesEverythingAfterTheFirstUnderscore)
{
    EXPECT_EQ(manager.GetPublisherFromKey(QStringLiteral("2_ucTagEditor")), QStringLiteral("ucTagEditor"));
    // A key without an underscore comes back whole, where CallService raises an error for one.
    EXPECT_EQ(manager.GetPublisherFromKey(QStringLiteral("ucTagEditor")), QStringLiteral("ucTagEditor"));
    EXPECT_EQ(manager.GetPublisherFromKey(QStringLiteral("2_a_b")), QStringLiteral("a_b"));
}

TEST_F(ServiceManagerTest, ADuplicateIdUnderOnePublisherIsRefused)
{
    publishTheTagEditor();
    const AppError e = raisedBy([&] { manager.AttachService(&tagEditor, service(2, QStringLiteral("Again"), true)); });
    EXPECT_EQ(e.Number, 457);

    // The same ID under another publisher is a different service.
    Publisher other(QStringLiteral("ucOther"));
    manager.AttachService(&other, service(2, QStringLiteral("Other"), true, QStringLiteral("ucOther")));
    manager.Notify();
    // Four services plus the one of ucOther, for two callers, make 10, so the refused duplicate
    // left nothing behind and the first service 2 keeps its name.
    EXPECT_EQ(log.size(), 10);
    EXPECT_EQ(frame.received[1]->Name(), QStringLiteral("Play File"));
}
