/*
 * Shows one ID3v1 tag in a panel of fields, lets the user edit it and hands it back. The values
 * live in m_tag: Show copies them into the boxes, ID3v1xTag copies the boxes back, and the
 * property setters change the tag without touching the boxes, so a Show must follow them. For
 * several files, AddMP3Tag collects copies and greys the fields in which they differ; an edit
 * while the panel is enabled ungreys a field and marks it in m_changed. The event filter turns
 * Enter and Esc into signals and opens the field menu.
 */
#include "editor/ucID3v1xTag.h"

#include "core/AppError.h"
#include "core/ErrorBranches.h"
#include "core/NumberText.h"
#include "core/modQuillmark2k.h"
#include "widgets/TextHold.h"
#include "widgets/TypedLengthLimit.h"
#include "widgets/WindowPrompt.h"
#include "widgets/cTextBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVariant>
#include <algorithm>
#include <fennick/Genre.h>
#include <fennick/Genres.h>
#include <fennick/Tag.h>
#include <optional>

namespace {

const char* const kGreyed = "greyed";

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The genre list is the same for every tag: it is looked up in one list, not in one built for each tag shown
// (a run over many files shows each of them in turn).
std::shared_ptr<fennick::Genre> genreOf(const fennick::Tag& tag)
{
    // Built at the first call and kept for the life of the process; the genre number goes in as
    // text.
    static const fennick::Genres genres;
    return genres.Item(std::to_string(tag.Genre()));
}

} // namespace

ucID3v1xTag::ucID3v1xTag(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucID3v1xTag"));
    buildControls();
    logAndReportBranch(QStringLiteral("ucID3v1xTag::UserControl_Initialize"), m_error, [&] { initialize(); });
}

ucID3v1xTag::~ucID3v1xTag() = default;

void ucID3v1xTag::buildControls()
{
    // 3645 x 2100 twips at 15 twips a pixel.
    resize(243, 140);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);

    // The limits are the ID3v1 field widths, 30 for the texts and 4 for the year; the filter
    // installed on each box gives it the Enter, Esc and right-click handling of eventFilter.
    auto lineEdit = [this](const char* name, int limit, TypedLengthLimit** limiter = nullptr) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        // Limits what the user types only: unlike setMaxLength it leaves text set by code whole, so a track of
        // three digits read from a file is shown and written back as it is.
        auto* made = new TypedLengthLimit(limit, box);
        // Wanted for the comment alone, whose limit fitCommentToTrack moves between 28 and 30.
        if (limiter)
            *limiter = made;
        box->installEventFilter(this);
        return box;
    };
    auto caption = [this](const QString& textOf) {
        auto* label = new QLabel(textOf, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    txtTitle = lineEdit("txtTitle", 30);
    txtArtist = lineEdit("txtArtist", 30);
    txtAlbum = lineEdit("txtAlbum", 30);
    txtYear = lineEdit("txtYear", 4);
    txtTrack = lineEdit("txtTrack", 2);
    txtComment = lineEdit("txtComment", 30, &m_commentLimit);
    // The narrow boxes show their longest value whole in the font in use.
    TextHold::keep(txtYear, QStringLiteral("8888"));
    TextHold::keep(txtTrack, QStringLiteral("88"));
    // The field menu replaces the boxes' own context menu.
    for (QLineEdit* box : {txtTitle, txtArtist, txtAlbum, txtComment})
        box->setContextMenuPolicy(Qt::NoContextMenu);

    cmbGenre = new QComboBox(this);
    cmbGenre->setObjectName(QStringLiteral("cmbGenre"));
    cmbGenre->setEditable(true);
    // Text typed into the box does not become a new list entry; the genre that gets saved is the
    // number in lblGenreByte.
    cmbGenre->setInsertPolicy(QComboBox::NoInsert);
    lblGenreByte = new QLabel(this);
    lblGenreByte->setObjectName(QStringLiteral("lblGenreByte"));
    lblGenreByte->setFrameShape(QFrame::Box);
    lblGenreByte->setToolTip(QStringLiteral("Genre number"));
    lblGenreByte->setTextFormat(Qt::PlainText);

    grid->addWidget(caption(QStringLiteral("Title")), 0, 0);
    grid->addWidget(txtTitle, 0, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("Artist")), 1, 0);
    grid->addWidget(txtArtist, 1, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("Album")), 2, 0);
    grid->addWidget(txtAlbum, 2, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("Year")), 3, 0);
    grid->addWidget(txtYear, 3, 1);
    grid->addWidget(caption(QStringLiteral("Genre")), 3, 2);
    grid->addWidget(cmbGenre, 3, 3);
    grid->addWidget(caption(QStringLiteral("Track")), 4, 0);
    grid->addWidget(txtTrack, 4, 1);
    grid->addWidget(lblGenreByte, 4, 3);
    grid->addWidget(caption(QStringLiteral("Comment")), 5, 0);
    grid->addWidget(txtComment, 5, 1, 1, 3);
    grid->setColumnStretch(3, 1);

    cmdPrevious = new QPushButton(this);
    cmdPrevious->setObjectName(QStringLiteral("cmdPrevious"));
    cmdNext = new QPushButton(this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdPrevious->setVisible(false);
    cmdNext->setVisible(false);
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { step(-1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { step(1); });

    const std::pair<QLineEdit*, Field> fields[] = {{txtTitle, Title_}, {txtArtist, Artist_}, {txtAlbum, Album_},
                                                   {txtYear, Year_},   {txtTrack, Track_},   {txtComment, Comment_}};
    for (const auto& [box, field] : fields)
        connect(box, &QLineEdit::textChanged, this, [this, field = field] { textFieldChanged(field); });
    connect(txtTrack, &QLineEdit::textChanged, this, &ucID3v1xTag::fitCommentToTrack);
    // activated comes from the user's choice and not from setCurrentIndex, so showGenre does not
    // run genreChosen.
    connect(cmbGenre, &QComboBox::activated, this, [this](int index) { genreChosen(index); });

    mnuFormat = new QMenu(QStringLiteral("Format"), this);
    mnuFormat->setObjectName(QStringLiteral("mnuFormat"));
    auto item = [this](const char* name, const QString& caption) {
        QAction* action = mnuFormat->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    m_items.undo = item("mnuUndo", QStringLiteral("Undo"));
    mnuFormat->addSeparator();
    m_items.cut = item("mnuCut", QStringLiteral("Cut"));
    m_items.copy = item("mnuCopy", QStringLiteral("Copy"));
    m_items.paste = item("mnuPaste", QStringLiteral("Paste"));
    m_items.del = item("mnuDelete", QStringLiteral("Delete"));
    mnuFormat->addSeparator();
    m_items.selectAll = item("mnuSelectAll", QStringLiteral("Select All"));
    mnuFormat->addSeparator();
    m_items.properCase = item("mnuProperCase", QStringLiteral("First Letter Upper Case"));
    m_items.upperCase = item("mnuUpperCase", QStringLiteral("UPPER CASE"));
    m_items.lowerCase = item("mnuLowerCase", QStringLiteral("lower case"));
    mnuFormat->addSeparator();
    m_items.cancel = item("mnuCancel", QStringLiteral("Cancel"));
}

// Clear makes the tag whose genre list fillGenreList reads, so it must come first.
// setVisibilityMode already calls Show, which copes with a missing tag by calling Clear itself.
void ucID3v1xTag::initialize()
{
    m_textBox = new cTextBox(this);
    Enabled(false);
    setVisibilityMode(0);
    Clear();
    fillGenreList();
    m_position = 0;
    m_tags.clear();
}

void ucID3v1xTag::fillGenreList()
{
    // The box does not sort itself: sorted by name, "<Undefined>" comes first.
    std::vector<std::pair<QString, int>> genres;
    for (const auto& genre : *m_tag->GenreList())
        genres.emplace_back(text(genre->Description()), genre->Num());
    // "<" sorts before the letters, which puts "<Undefined>" in row 0; genreChosen relies on that.
    std::stable_sort(genres.begin(), genres.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    // Added in one insertion: item by item, the box takes in every one on its own.
    QList<QStandardItem*> rows;
    rows.reserve(static_cast<qsizetype>(genres.size()));
    for (const auto& [name, number] : genres) {
        auto* row = new QStandardItem(name);
        // findData and itemData look under Qt::UserRole by default, so the number stored here
        // links a row to its genre.
        row->setData(number, Qt::UserRole);
        rows.append(row);
    }
    // The box keeps the list model it made itself.
    static_cast<QStandardItemModel*>(cmbGenre->model())->invisibleRootItem()->appendRows(rows);
    showGenre(*genreOf(*m_tag));
}

// This and the accessors below work on the held tag, not on the boxes: typed text is missing here
// until ID3v1xTag() collects it, and a value set here appears on the next Show().
QString ucID3v1xTag::Title() const
{
    return text(m_tag->Title());
}

void ucID3v1xTag::setTitle(const QString& title)
{
    m_tag->setTitle(title.toStdString());
}

QString ucID3v1xTag::Artist() const
{
    return text(m_tag->Artist());
}

void ucID3v1xTag::setArtist(const QString& artist)
{
    m_tag->setArtist(artist.toStdString());
}

QString ucID3v1xTag::Album() const
{
    return text(m_tag->Album());
}

void ucID3v1xTag::setAlbum(const QString& album)
{
    m_tag->setAlbum(album.toStdString());
}

QString ucID3v1xTag::Year() const
{
    return text(m_tag->Year());
}

void ucID3v1xTag::setYear(const QString& year)
{
    m_tag->setYear(year.toStdString());
}

uint8_t ucID3v1xTag::Genre() const
{
    return m_tag->Genre();
}

void ucID3v1xTag::setGenre(uint8_t genre)
{
    m_tag->setGenre(genre);
}

int16_t ucID3v1xTag::Track() const
{
    return m_tag->Track();
}

void ucID3v1xTag::setTrack(int16_t track)
{
    m_tag->setTrack(track);
}

QString ucID3v1xTag::Comment() const
{
    return text(m_tag->Comment());
}

void ucID3v1xTag::setComment(const QString& comment)
{
    m_tag->setComment(comment.toStdString());
}

// Copies the boxes into the held tag and returns that same object, so later calls can change the
// tag the caller was given.
std::shared_ptr<fennick::Tag> ucID3v1xTag::ID3v1xTag()
{
    m_tag->setAlbum(txtAlbum->text().toStdString());
    m_tag->setArtist(txtArtist->text().toStdString());
    m_tag->setComment(txtComment->text().toStdString());
    // The label only ever holds a genre number.
    m_tag->setGenre(static_cast<uint8_t>(lblGenreByte->text().toInt()));
    m_tag->setTitle(txtTitle->text().toStdString());
    const QString track = txtTrack->text();
    m_tag->setTrack(NumberText::isNumeric(track) ? NumberText::toInt16(track) : 0);
    m_tag->setYear(txtYear->text().toStdString());
    // The type follows the track: 7 gives v1.1, while 0 and 300 lie outside what the one track
    // byte of the v1.1 layout can say and give v1.0.
    m_tag->setTagType(m_tag->Track() > 255 || m_tag->Track() <= 0 ? fennick::ID3V1 : fennick::ID3V11);
    return m_tag;
}

void ucID3v1xTag::fitCommentToTrack()
{
    // The rule the tag read back from the fields follows, judged without raising: a key event runs this.
    const std::optional<double> number = NumberText::parse(txtTrack->text());
    // A v1.1 tag gives two of the comment's 30 bytes to the track number, so track 5 limits typing
    // to 28, and an empty box or 0 allows 30.
    m_commentLimit->setLimit(number && NumberText::toWhole(*number, 1, 255) ? 28 : 30);
}

// Keeps a share of the caller's tag and leaves the boxes as they are; Show() must follow.
void ucID3v1xTag::setID3v1xTag(std::shared_ptr<fennick::Tag> tag)
{
    m_tag = std::move(tag);
}

void ucID3v1xTag::Show()
{
    // Clear makes a new tag and calls Show again, which then finds one, so the two don't go round
    // more than once.
    if (!m_tag) {
        Clear();
        return;
    }
    txtTitle->setText(text(m_tag->Title()));
    txtArtist->setText(text(m_tag->Artist()));
    txtAlbum->setText(text(m_tag->Album()));
    txtYear->setText(text(m_tag->Year()));
    // A v1.0 tag has no track, so its box stays empty; in v1.1, 5 appears as "05".
    if (m_tag->TagType() == fennick::ID3V11)
        txtTrack->setText(modQuillmark2k::PadZeros(QString::number(m_tag->Track()), 2));
    else
        txtTrack->clear();
    lblGenreByte->setText(QString::number(m_tag->Genre()));
    // Shown whole, also past what its layout holds: a save then says what it cut.
    txtComment->setText(text(m_tag->Comment()));
    // A number the list lacks comes back as "<Not defined (n)>".
    if (const auto genre = genreOf(*m_tag))
        showGenre(*genre);
}

fennick::EID3TagConstants ucID3v1xTag::TagType() const
{
    return m_tag->TagType();
}

void ucID3v1xTag::setTagType(fennick::EID3TagConstants tagType)
{
    m_tag->setTagType(tagType);
}

void ucID3v1xTag::Clear()
{
    // The grey goes before Show fills the boxes; a box filled while grey in an enabled panel would
    // be marked as changed by textFieldChanged.
    for (QWidget* field : allFields())
        setGreyed(field, false);
    m_position = 0;
    m_tags.clear();
    // A new tag instead of an emptied one: the old object may still be held by a caller that got
    // it from ID3v1xTag() or gave it to setID3v1xTag().
    m_tag = std::make_shared<fennick::Tag>();
    Show();
}

void ucID3v1xTag::Enabled(bool enabled)
{
    // Besides locking the fields this decides whether a change counts as an edit: textFieldChanged
    // and genreChosen mark nothing while it is false.
    m_enabled = enabled;
    for (QWidget* field : allFields())
        field->setEnabled(enabled);
    // Qt gives the focus to a hidden field of an active window, and the keys with it: a hidden panel keeps
    // away from the keys.
    if (enabled && txtTitle->isVisible())
        txtTitle->setFocus();
}

void ucID3v1xTag::setGreyed(QWidget* field, bool greyed)
{
    const QColor base = QApplication::palette().color(greyed ? QPalette::Button : QPalette::Base);
    // Setting the same look again costs more than showing a tag, and a run over many files shows each of them.
    const QVariant shown = field->property(kGreyed);
    // The base colour is compared as well, so after a change of the application palette the same
    // state is painted anew.
    if (shown.isValid() && shown.toBool() == greyed && field->palette().color(QPalette::Base) == base)
        return;
    field->setProperty(kGreyed, greyed);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, base);
    field->setPalette(palette);
}

bool ucID3v1xTag::isGreyed(const QWidget* field)
{
    return field && field->property(kGreyed).toBool();
}

void ucID3v1xTag::showUndefinedGenre()
{
    const fennick::Tag blank;
    showGenre(*genreOf(blank));
}

void ucID3v1xTag::showGenre(const fennick::Genre& genre)
{
    // The list's own entry too, so its arrow keys move on from the genre shown, not from an earlier one.
    cmbGenre->setCurrentIndex(cmbGenre->findData(genre.Num()));
    // Set after the index, because changing the index rewrites the edit text. For a number not in
    // the list findData gives -1, no row is selected and the description still shows.
    cmbGenre->setEditText(text(genre.Description()));
    lblGenreByte->setText(QString::number(genre.Num()));
}

std::array<QWidget*, 7> ucID3v1xTag::allFields() const
{
    return {txtTitle, txtArtist, txtAlbum, txtYear, txtTrack, txtComment, cmbGenre};
}

QLineEdit* ucID3v1xTag::textBox(Field field) const
{
    // Indexed by Field, so the order must match that enum; the genre's place is null because its
    // widget is a combo box.
    const std::array<QLineEdit*, FieldCount> boxes{txtTitle, txtArtist, txtAlbum,  txtYear,
                                                   nullptr,  txtTrack,  txtComment};
    return field < FieldCount ? boxes[field] : nullptr;
}

QWidget* ucID3v1xTag::fieldWidget(Field field) const
{
    if (field == Genre_)
        return cmbGenre;
    return textBox(field);
}

void ucID3v1xTag::greyAndEmpty(Field field)
{
    if (field == Genre_) {
        setGreyed(cmbGenre, true);
        showUndefinedGenre();
    } else if (QLineEdit* box = textBox(field)) {
        setGreyed(box, true);
        // Clearing a box that held text runs textFieldChanged. In a disabled panel that changes
        // nothing; in an enabled one it takes the grey away again and marks the field as changed.
        box->clear();
    }
}

int32_t ucID3v1xTag::VisibilityMode() const
{
    return isGreyed(txtArtist) ? -1 : 0;
}

void ucID3v1xTag::setVisibilityMode(int32_t mode)
{
    // Both modes start with no field marked as changed. Mode 1 greys and empties all seven fields
    // and leaves the held tag alone; other values bring the held tag back into them.
    m_changed.fill(false);
    if (mode == 1) {
        for (Field field : {Album_, Artist_, Comment_, Genre_, Title_, Track_, Year_})
            greyAndEmpty(field);
        return;
    }
    for (QWidget* field : allFields())
        setGreyed(field, false);
    Show();
}

void ucID3v1xTag::textFieldChanged(Field field)
{
    QLineEdit* box = textBox(field);
    // Code changes count too: the several-files display relies on it.
    if (m_enabled && isGreyed(box)) {
        // The first change to a grey box ungreys it and marks the field; further typing finds it
        // ungreyed and adds nothing.
        setGreyed(box, false);
        m_changed[field] = true;
    }
}

void ucID3v1xTag::genreChosen(int index)
{
    // The label is what ID3v1xTag() saves, so it has to follow the choice.
    lblGenreByte->setText(QString::number(cmbGenre->itemData(index).toInt()));
    // Row 0 is "<Undefined>": choosing it leaves a grey genre grey and unmarked.
    if (m_enabled && isGreyed(cmbGenre) && index != 0) {
        setGreyed(cmbGenre, false);
        m_changed[Genre_] = true;
    }
}

void ucID3v1xTag::AddMP3Tag(const std::shared_ptr<fennick::Tag>& tag, const QString& /*fileName*/)
{
    if (!tag)
        raiseObjectNotSet(QStringLiteral("ucID3v1xTag::AddMP3Tag"));
    // The collected tags are copies, so edits in the panel don't reach the caller's tag.
    auto copy = std::make_shared<fennick::Tag>();
    copy->setAlbum(tag->Album());
    copy->setArtist(tag->Artist());
    copy->setComment(tag->Comment());
    copy->setGenre(tag->Genre());
    copy->setTitle(tag->Title());
    copy->setTrack(tag->Track());
    copy->setYear(tag->Year());
    m_tags.push_back(copy);
    if (m_tags.size() == 1) {
        m_tag = copy;
        Show();
        return;
    }
    // Comparing with the tag added just before is enough, because grey stays: artists X, X, Y grey
    // the field at the third tag, and a fourth Y, equal to the third, does not bring it back. The
    // list holds at least two tags here, so the index is valid.
    const fennick::Tag& before = *m_tags[m_tags.size() - 2];
    const std::pair<Field, bool> differs[] = {
        {Album_, tag->Album() != before.Album()},       {Artist_, tag->Artist() != before.Artist()},
        {Comment_, tag->Comment() != before.Comment()}, {Genre_, tag->Genre() != before.Genre()},
        {Title_, tag->Title() != before.Title()},       {Track_, tag->Track() != before.Track()},
        {Year_, tag->Year() != before.Year()},
    };
    for (const auto& [field, different] : differs)
        if (different && !isGreyed(fieldWidget(field)))
            greyAndEmpty(field);
}

void ucID3v1xTag::step(int by)
{
    const auto next = m_position + by;
    // m_position counts from 1, with 0 for no tag chosen yet: the first step forward goes to 1 and
    // shows m_tags[0]. A step past either end is ignored.
    if (next < 1 || next > TagCount())
        return;
    m_position = next;
    // m_tag now shares the collected object, so ID3v1xTag() writes the boxes into that entry.
    m_tag = m_tags[static_cast<size_t>(m_position - 1)];
    Show();
}

bool ucID3v1xTag::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        if (code != Qt::Key_Return && code != Qt::Key_Enter && code != Qt::Key_Escape)
            return QWidget::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress) {
            // Remembers where the key went down; the signal waits for the release in the same box.
            m_pressedIn = box;
            m_pressedKey = code;
            return QWidget::eventFilter(watched, event);
        }
        // The press of a key that closed a message box went to the box; its release alone, which comes here,
        // must not save or cancel once more.
        const bool ownPress = m_pressedIn == box && m_pressedKey == code;
        // Forgotten after the release, so one press gives at most one signal.
        if (m_pressedKey == code)
            m_pressedIn = nullptr;
        // Shift, Ctrl and Alt rule the key out; the keypad's Enter carries KeypadModifier and
        // still counts.
        if (ownPress && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
            if (code == Qt::Key_Return || code == Qt::Key_Enter)
                emit applyValues();
            else
                emit cancelValues();
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool hasMenu = box == txtTitle || box == txtArtist || box == txtAlbum || box == txtComment;
        if (mouse->button() == Qt::RightButton && hasMenu && box->isEnabled()) {
            logAndReportBranch(QStringLiteral("ucID3v1xTag::txtField_MouseDown"), m_error,
                               [&] { showFieldMenu(*box, mouse->globalPosition().toPoint()); });
            // The press ends here, so the line edit does not move its cursor or drop its
            // selection.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ucID3v1xTag::showFieldMenu(QLineEdit& field, const QPoint& globalPos)
{
    const QString trimmed = field.text().trimmed();
    // The text is taken before the menu opens; a case command works on this trimmed copy.
    m_caseConverter.Initialize(trimmed);
    // The item states below ask m_textBox, so it has to point at this field first.
    m_textBox->setTextBox(&field);
    field.setFocus();

    m_items.undo->setEnabled(m_textBox->CanUndo());
    m_items.cut->setEnabled(m_textBox->CanCut());
    m_items.del->setEnabled(m_textBox->CanCut());
    m_items.copy->setEnabled(m_textBox->CanCopy());
    m_items.paste->setEnabled(m_textBox->CanPaste());
    m_items.selectAll->setEnabled(m_textBox->CanSelectAll());
    for (QAction* caseItem : {m_items.properCase, m_items.upperCase, m_items.lowerCase})
        caseItem->setEnabled(!trimmed.isEmpty());
    m_items.cancel->setEnabled(true);

    QAction* chosen = windowPrompt().popupMenu(*mnuFormat, globalPos);
    const bool editCommand = chosen == m_items.undo || chosen == m_items.cut || chosen == m_items.copy ||
                             chosen == m_items.paste || chosen == m_items.del || chosen == m_items.selectAll;
    if (chosen == m_items.undo && m_textBox->CanUndo())
        m_textBox->Undo();
    else if (chosen == m_items.cut)
        m_textBox->Cut();
    else if (chosen == m_items.copy)
        m_textBox->Copy();
    else if (chosen == m_items.paste)
        m_textBox->Paste();
    else if (chosen == m_items.del)
        m_textBox->Delete(true);
    else if (chosen == m_items.selectAll)
        m_textBox->SelectAll();
    else if (chosen == m_items.properCase)
        m_caseConverter.setConversion(3);
    else if (chosen == m_items.upperCase)
        m_caseConverter.setConversion(1);
    else if (chosen == m_items.lowerCase)
        m_caseConverter.setConversion(2);
    // An edit command writes nothing back.
    if (editCommand)
        m_caseConverter.Initialize(QString());

    // The trimmed text goes back in the last chosen case, also when the menu closed without a choice.
    const QString converted = m_caseConverter.Convert();
    // Empty after an edit command, whose result in the field must not be replaced by the earlier
    // text; an empty field gives nothing to write either.
    if (!converted.isEmpty())
        field.setText(converted);
}
