#pragma once

#include "core/IObserver.h"
#include "core/cError.h"

#include <QDialog>
#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TagFormats;

// The modal dialog in which the user names the five tag attributes as every format's display string
// shows them, with an example that follows the typing. Observer of the list while it is open.
class frmFormatEditorOptions : public QDialog, public IObserver {
    Q_OBJECT
public:
    explicit frmFormatEditorOptions(QWidget* parent = nullptr);
    ~frmFormatEditorOptions() override;

    // Hands over the list: the dialog attaches to it and shows the list's display names.
    void setFormats(const std::shared_ptr<TagFormats>& formats);

    // The example format's display string for five names (Title, Artist, Album, Track, Year); blank
    // names keep the built-in ones.
    static QString exampleFor(const QString& title, const QString& artist, const QString& album, const QString& track,
                              const QString& year);

    // IObserver: nothing to follow.
    void Update(const std::shared_ptr<ISubject>&) override {}
    QString Key() const override { return QStringLiteral("frmFormatEditorOptions"); }

public slots:
    // Detaches from the list once, however the dialog ends.
    void done(int result) override;

private:
    void buildControls();
    // Empties the boxes and sets the buttons; runs once, before the names go in.
    void load();
    void refreshExample();
    void boxChanged();
    // Hands the five names to the list and notifies its observers.
    void applyNames();
    void detach();

    std::shared_ptr<TagFormats> m_formats;
    // Title, Artist, Album, Track, Year as handed over.
    std::array<QString, 5> m_names;
    bool m_loading = false;
    bool m_loaded = false;
    cError m_error;

    QTabWidget* SSTab1 = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtArtist = nullptr;
    QLineEdit* txtAlbum = nullptr;
    QLineEdit* txtYear = nullptr;
    QLineEdit* txtTrack = nullptr;
    QLineEdit* txtExample = nullptr;
    QPushButton* cmdExample = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
