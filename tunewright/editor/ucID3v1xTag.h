#pragma once

#include "core/BatchString.h"
#include "core/cError.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <fennick/EID3TagConstants.h>
#include <memory>
#include <vector>

namespace fennick {
class Genre;
class Tag;
} // namespace fennick
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TypedLengthLimit;
class cTextBox;

// The seven fields of one ID3v1 tag: shows a held tag, edits it, and stands for several files at once
// with greyed fields that turn white, and flag their change, when the user fills them.
class ucID3v1xTag : public QWidget {
    Q_OBJECT
public:
    explicit ucID3v1xTag(QWidget* parent = nullptr);
    ~ucID3v1xTag() override;

    // The held tag's fields; the boxes are not touched.
    QString Title() const;
    void setTitle(const QString& title);
    QString Artist() const;
    void setArtist(const QString& artist);
    QString Album() const;
    void setAlbum(const QString& album);
    QString Year() const;
    void setYear(const QString& year);
    uint8_t Genre() const;
    void setGenre(uint8_t genre);
    int16_t Track() const;
    void setTrack(int16_t track);
    QString Comment() const;
    void setComment(const QString& comment);

    // Writes the fields back into the held tag and returns it.
    std::shared_ptr<fennick::Tag> ID3v1xTag();
    // Holds the given tag itself, not a copy; shows nothing.
    void setID3v1xTag(std::shared_ptr<fennick::Tag> tag);
    // Fills the fields from the held tag.
    void Show();
    fennick::EID3TagConstants TagType() const;
    void setTagType(fennick::EID3TagConstants tagType);
    // A new empty tag, white fields, no added tags; the changed flags and Enabled stay.
    void Clear();

    // Whether the fields take input; the panel's own flag, apart from QWidget's enabled state.
    bool Enabled() const noexcept { return m_enabled; }
    void Enabled(bool enabled);

    bool TitleChanged() const noexcept { return m_changed[Title_]; }
    bool ArtistChanged() const noexcept { return m_changed[Artist_]; }
    bool AlbumChanged() const noexcept { return m_changed[Album_]; }
    bool YearChanged() const noexcept { return m_changed[Year_]; }
    bool GenreChanged() const noexcept { return m_changed[Genre_]; }
    bool TrackChanged() const noexcept { return m_changed[Track_]; }
    bool CommentChanged() const noexcept { return m_changed[Comment_]; }

    // Adds a copy of a file's fields (not its tag type) and greys every field in which two added tags
    // differ. The file name is not kept.
    void AddMP3Tag(const std::shared_ptr<fennick::Tag>& tag, const QString& fileName);
    int32_t TagCount() const noexcept { return static_cast<int32_t>(m_tags.size()); }

    // 1: every field greyed and empty, standing for several files; anything else: the held tag shown.
    // Either clears the changed flags. Reads -1 while the Artist field is greyed, else 0.
    int32_t VisibilityMode() const;
    void setVisibilityMode(int32_t mode);

    // Whether a field shows the several-files background.
    static bool isGreyed(const QWidget* field);

    const cError& LastError() const noexcept { return m_error; }

signals:
    // Enter released in a text field without Shift, Ctrl or Alt.
    void applyValues();
    // Escape released in a text field without Shift, Ctrl or Alt.
    void cancelValues();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Field { Title_, Artist_, Album_, Year_, Genre_, Track_, Comment_, FieldCount };

    void initialize();
    void buildControls();
    void fillGenreList();
    // The fields in display order; a field's text box (none for Genre), and its control.
    std::array<QWidget*, 7> allFields() const;
    QLineEdit* textBox(Field field) const;
    QWidget* fieldWidget(Field field) const;
    void setGreyed(QWidget* field, bool greyed);
    void greyAndEmpty(Field field);
    void showUndefinedGenre();
    void showGenre(const fennick::Genre& genre);
    void textFieldChanged(Field field);
    void genreChosen(int index);
    void showFieldMenu(QLineEdit& field, const QPoint& globalPos);
    void step(int by);
    // The comment holds 28 characters in the v1.1 layout a track number needs, else 30.
    void fitCommentToTrack();

    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtArtist = nullptr;
    QLineEdit* txtAlbum = nullptr;
    QLineEdit* txtYear = nullptr;
    QLineEdit* txtTrack = nullptr;
    QLineEdit* txtComment = nullptr;
    TypedLengthLimit* m_commentLimit = nullptr;
    QComboBox* cmbGenre = nullptr;
    QLabel* lblGenreByte = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QMenu* mnuFormat = nullptr;
    struct MenuItems {
        QAction *undo, *cut, *copy, *paste, *del, *selectAll, *properCase, *upperCase, *lowerCase, *cancel;
    } m_items{};

    std::shared_ptr<fennick::Tag> m_tag;
    std::vector<std::shared_ptr<fennick::Tag>> m_tags;
    int32_t m_position = 0;
    bool m_enabled = false;
    std::array<bool, FieldCount> m_changed{};
    BatchString m_caseConverter;
    cTextBox* m_textBox = nullptr;
    cError m_error;
    // The field and key of the last Enter or Escape pressed in the fields: a release acts only after its own
    // press.
    const QObject* m_pressedIn = nullptr;
    int m_pressedKey = 0;
};
