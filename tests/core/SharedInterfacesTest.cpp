/*
 * Checks three shared contracts in memory: how an iterator moves its cursor and counts from 1, how
 * a PropertyBag turns properties into bytes and back, and how an object saves itself together with
 * the parts it owns. VectorIterator goes through expectIteratorContract with three items, one and
 * none. Part and Whole both save through a PropertyBag, and Whole stores the bytes of each Part as
 * one property of its own bag, so its round trip uses the bag at two levels. The round-trip tests
 * pass Contents() of one bag to setContents() of a second and read there, so the values have gone
 * through the bytes.
 */
#include "IteratorContract.h"
#include "RaisedError.h"

#include "core/AppError.h"
#include "core/IIterator.h"
#include "core/IPersist.h"
#include "core/PropertyBag.h"

#include <gtest/gtest.h>

namespace {

// The plainest iterator: a vector and a cursor.
class VectorIterator : public IIterator<QString> {
public:
    // The vector is taken by value, so the iterator has its own list while the strings stay
    // shared: setItem swaps a pointer in m_items and leaves the caller's vector as it was.
    explicit VectorIterator(std::vector<std::shared_ptr<QString>> items) : m_items(std::move(items)) {}
    void FirstElem() override { m_pos = 0; }
    void NextElem() override
    {
        // At the last item nothing moves, which keeps m_pos below the size of a filled list, so
        // Item() can index without a range check.
        if (HasNext())
            ++m_pos;
    }
    void PrevElem() override
    {
        if (HasPrev())
            --m_pos;
    }
    // Adding on the left avoids size() - 1, which would wrap round to a huge number for an empty
    // vector. With three items this is true at m_pos 0 and 1 and false at 2.
    bool HasNext() const override { return m_pos + 1 < m_items.size(); }
    bool HasPrev() const override { return m_pos > 0 && !m_items.empty(); }
    std::shared_ptr<QString> Item() const override { return m_items.empty() ? nullptr : m_items[m_pos]; }
    void setItem(std::shared_ptr<QString> item) override
    {
        if (!m_items.empty())
            m_items[m_pos] = std::move(item);
    }
    int32_t Count() const override { return static_cast<int32_t>(m_items.size()); }
    // One more than m_pos, so an empty list reports position 1 as well.
    int32_t AbsolutePosition() const override { return static_cast<int32_t>(m_pos) + 1; }
    std::shared_ptr<QString> ItemByIndex(int32_t Index) const override
    {
        // Index 1 is m_items[0]. Both bounds are tested before the cast, since a negative index
        // would become a huge size_t; 0, negative numbers and those above Count() give null.
        return Index >= 1 && Index <= Count() ? m_items[static_cast<size_t>(Index - 1)] : nullptr;
    }

private:
    std::vector<std::shared_ptr<QString>> m_items;
    size_t m_pos = 0;
};

// An object with an owned part, saved the way tag formats save their items.
struct Part : IPersist {
    Part(int32_t k = 0, QString t = QString()) : kind(k), text(std::move(t)) {}
    int32_t kind;
    QString text;
    QByteArray Save() override
    {
        PropertyBag bag;
        // A value equal to the default in the third argument is not stored. Load passes the same
        // defaults, so a missing property comes back as the value it had; the two sides must be
        // changed together.
        bag.WriteProperty(QStringLiteral("fmt"), kind, 0);
        bag.WriteProperty(QStringLiteral("val"), text, QString());
        return bag.Contents();
    }
    void Load(const QByteArray& State) override
    {
        PropertyBag bag;
        bag.setContents(State);
        kind = bag.ReadProperty(QStringLiteral("fmt"), 0).toInt();
        text = bag.ReadProperty(QStringLiteral("val"), QString()).toString();
    }
};

struct Whole : IPersist {
    std::vector<Part> parts;
    QByteArray Save() override
    {
        PropertyBag bag;
        // Names count from 1: parts[0] becomes ptf_1, and Load runs its loop from 1 to the count
        // to match.
        for (size_t i = 0; i < parts.size(); ++i)
            bag.WriteProperty(QStringLiteral("ptf_%1").arg(i + 1), parts[i].Save(), QByteArray());
        // A size is never -1, so the count is stored even when there are no parts.
        bag.WriteProperty(QStringLiteral("cnt"), static_cast<int32_t>(parts.size()), -1);
        return bag.Contents();
    }
    void Load(const QByteArray& State) override
    {
        PropertyBag bag;
        bag.setContents(State);
        const int count = bag.ReadProperty(QStringLiteral("cnt"), 0).toInt();
        for (int n = 1; n <= count; ++n) {
            Part part;
            part.Load(bag.ReadProperty(QStringLiteral("ptf_%1").arg(n), QByteArray()).toByteArray());
            // Parts are appended to those already present, so the object must be empty before Load
            // for its parts to match the saved state.
            parts.push_back(part);
        }
    }
};

} // namespace

TEST(IIterator, VectorIteratorKeepsTheCursorRules)
{
    std::vector<std::shared_ptr<QString>> three = {std::make_shared<QString>("a"), std::make_shared<QString>("b"),
                                                   std::make_shared<QString>("c")};
    // The iterator copies the vector, so three stays usable as the list of expected items and
    // points to the same strings.
    VectorIterator it(three);
    expectIteratorContract<QString>(it, three);

    VectorIterator one({three[0]});
    expectIteratorContract<QString>(one, {three[0]});

    VectorIterator empty({});
    expectIteratorContract<QString>(empty, {});
}

TEST(IIterator, WritingItemReplacesTheItemUnderTheCursor)
{
    VectorIterator it({std::make_shared<QString>("a"), std::make_shared<QString>("b")});
    it.FirstElem();
    // Moves the cursor to m_pos 1, which is index 2 when seen through ItemByIndex.
    it.NextElem();
    it.setItem(std::make_shared<QString>("B"));
    EXPECT_EQ(it.Count(), 2);
    EXPECT_EQ(*it.ItemByIndex(2), QStringLiteral("B"));
    EXPECT_EQ(*it.ItemByIndex(1), QStringLiteral("a"));
}

TEST(PropertyBag, ReadsBackWhatWasWrittenAndDefaultsTheRest)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("fmt"), 3, 0);
    bag.WriteProperty(QStringLiteral("val"), QStringLiteral("Ärger - \"x\""), QString());
    bag.WriteProperty(QStringLiteral("del"), 0, 0); // equal to its default: not stored
    bag.WriteProperty(QStringLiteral("fmt"), 4, 0); // rewritten in place

    PropertyBag copy;
    copy.setContents(bag.Contents());
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("fmt"), 0).toInt(), 4);
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("val"), QString()).toString(), QStringLiteral("Ärger - \"x\""));
    // Reading with 7 rather than 0 tells a missing property from a stored one: a stored del would
    // give 0 here.
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("del"), 7).toInt(), 7);
    EXPECT_EQ(copy.Contents(), bag.Contents());

    PropertyBag empty;
    // An empty array counts as a bag without properties and raises nothing, unlike the damaged
    // contents in the next test.
    empty.setContents(QByteArray());
    EXPECT_EQ(empty.ReadProperty(QStringLiteral("cnt"), 0).toInt(), 0);
}

TEST(PropertyBag, UnreadableContentsRaiseAndLeaveTheBagAlone)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("cnt"), 2);
    const QByteArray good = bag.Contents();
    // Three kinds of damage: no valid head, the last byte missing, and one byte too many after a
    // complete bag.
    for (const QByteArray& bad : {QByteArray("not a bag"), good.left(good.size() - 1), good + "x"}) {
        try {
            bag.setContents(bad);
            ADD_FAILURE() << "accepted " << bad.toHex().toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, 380);
        }
        // The same bag meets all three inputs, so the property has to outlive each failed load.
        EXPECT_EQ(bag.ReadProperty(QStringLiteral("cnt")).toInt(), 2);
    }
}

// Without a default there is nothing to compare with: any value but an empty one is kept, zero and
// blank text included.
TEST(PropertyBag, WithoutADefaultAnyValueButAnEmptyOneIsKept)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("none"), QVariant());
    bag.WriteProperty(QStringLiteral("zero"), 0);
    bag.WriteProperty(QStringLiteral("blank"), QString());
    PropertyBag copy;
    copy.setContents(bag.Contents());
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("none"), 7).toInt(), 7);
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("zero"), 7).toInt(), 0);
    // The type is checked because it shows that the blank text was stored: the fallback 7 would
    // come back as an Int.
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("blank"), 7).typeId(), QMetaType::QString);
}

TEST(IPersist, SavedStateLoadsIntoANewObjectThatSavesTheSameBytes)
{
    Whole whole;
    // The third part equals both defaults, so its own bag stores neither property; the count and
    // the ptf_3 entry still have to bring it back as a part.
    whole.parts = {Part{1, QStringLiteral("Artist")}, Part{2, QStringLiteral(" - ")}, Part{0, QString()}};
    const QByteArray state = whole.Save();

    Whole loaded;
    loaded.Load(state);
    ASSERT_EQ(loaded.parts.size(), 3u);
    EXPECT_EQ(loaded.parts[1].text, QStringLiteral(" - "));
    EXPECT_EQ(loaded.parts[1].kind, 2);
    EXPECT_EQ(loaded.Save(), state);
}

TEST(PropertyBag, ValuesKeepTheirKindAndOtherKindsAreRefused)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("text"), QStringLiteral("1"));
    bag.WriteProperty(QStringLiteral("number"), 1);
    // The length is given because the constructor would otherwise stop at the leading zero byte
    // and make an empty array.
    bag.WriteProperty(QStringLiteral("bytes"), QByteArray("\0\1", 2));
    bag.WriteProperty(QStringLiteral("flag"), true);
    bag.WriteProperty(QStringLiteral("none"), QVariant(), 0);
    // A double is refused when it is written, and the read of "real" below shows that no entry was
    // left behind.
    EXPECT_EQ(raisedBy([&] { bag.WriteProperty(QStringLiteral("real"), 1.5); }).Number, 13);

    PropertyBag copy;
    copy.setContents(bag.Contents());
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("text")).typeId(), QMetaType::QString);
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("number")).typeId(), QMetaType::Int);
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("bytes")), QVariant(QByteArray("\0\1", 2)));
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("flag")), QVariant(true));
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("none"), 7).toInt(), 7);
    EXPECT_EQ(copy.ReadProperty(QStringLiteral("real"), 7).toInt(), 7);
    // The layout's head: magic "TWPB" and version 1.
    EXPECT_EQ(bag.Contents().left(6), QByteArray("TWPB\0\1", 6));
}
