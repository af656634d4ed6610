// A framed, scrolled picture in a Glidepane, with its property page behind a "Properties..." button.
// glidepane-demo --screenshot FILE saves a picture of the window and ends.
#include "glidepane/Glidepane.h"
#include "glidepane/Modal.h"
#include "glidepane/pagCommon.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace GlidepaneLib;

namespace {

// Draws in layers, each over the last: the gradient covers the whole pixmap, whose pixels start
// undefined, then come the grid and the text. A line every 50 pixels makes 18 vertical and 14
// horizontal ones, so a scrolled distance can be read off the picture.
QPixmap picture()
{
    QPixmap pixmap(900, 700);
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, 900, 700);
    gradient.setColorAt(0, QColor(0x2E, 0xB3, 0xEA));
    gradient.setColorAt(1, QColor(0x1B, 0x3A, 0x5C));
    p.fillRect(pixmap.rect(), gradient);
    p.setPen(QColor(255, 255, 255, 90));
    for (int x = 0; x < 900; x += 50)
        p.drawLine(x, 0, x, 700);
    for (int y = 0; y < 700; y += 50)
        p.drawLine(0, y, 900, y);
    // Back to an opaque pen; with the grid's alpha of 90 the text would come out translucent.
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPointSize(28);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Glidepane"));
    return pixmap;
}

// The dialog lives on the stack and owns the page and, through its layout, the buttons, so the
// references the lambda captures hold for as long as Modal::run lasts.
void showProperties(Glidepane& pane)
{
    QDialog dialog(&pane);
    dialog.setWindowTitle(QStringLiteral("Properties"));
    auto* page = new pagCommon(&dialog);
    page->SelectionChanged({&pane});
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    // OK closes the dialog only when the apply succeeded; after an overflow message it stays open
    // with the typed text.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (page->ApplyChanges())
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // What Apply has written stays in the pane even if Cancel follows, since reject just closes
    // the dialog.
    QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, page, &pagCommon::ApplyChanges);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(page);
    layout->addWidget(buttons);
    Modal::run(dialog);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Glidepane demo"));
    auto* pane = new Glidepane(&window);
    pane->InitProperties();
    // The pane takes a plain widget as its content, as the program hands over its picture box; the picture
    // is a label inside it.
    auto* content = new QWidget(&window);
    auto* image = new QLabel(content);
    image->setPixmap(picture());
    // Sizes are settled before ScrollContent, which takes the content as large as it is at the
    // call: 900 x 700 pixels, or 13500 x 10500 twips at 15 per pixel.
    image->adjustSize();
    content->resize(image->size());
    pane->ScrollContent(content);

    auto* properties = new QPushButton(QStringLiteral("Properties..."), &window);
    auto* about = new QPushButton(QStringLiteral("About..."), &window);
    QObject::connect(properties, &QPushButton::clicked, pane, [pane] { showProperties(*pane); });
    QObject::connect(about, &QPushButton::clicked, pane, &Glidepane::ShowAboutBox);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(pane, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(about);
    row->addWidget(properties);
    layout->addLayout(row);
    window.resize(520, 400);
    window.show();

    // indexOf gives -1 without the option; an option with no file name after it also runs the demo
    // as usual.
    if (shot >= 0 && shot + 1 < args.size()) {
        const QString file = args.at(shot + 1);
        // 1500 twips scroll the picture by 100 pixels.
        QTimer::singleShot(200, &window, [&] { pane->setSliderVertValue(1500); });
        QTimer::singleShot(800, &window, [&] {
            const bool saved = window.screen()->grabWindow(window.winId()).save(file);
            app.exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
