/*
 * Shows a file's MPEG audio header and ID3 tags in a grid that the constructor builds row by row
 * and leaves in an unknown state. Initialize probes for an ID3v2 tag first, because the result
 * tells the header search where to start, then writes the header's values and asks the tag library
 * about ID3v1. A missing file or header brings the unknown state back and returns false.
 */
#include "player/ucMP3Info.h"

#include "core/AppError.h"
#include "core/BinaryFile.h"
#include "core/ErrorBranches.h"
#include "media/cMPEGHeader.h"
#include "media/modID3v2.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <fennick/FileHandler.h>

namespace {
const QString Unknown = QStringLiteral("unknown");

// Turns a box from unknown to a plain yes or no. The text has to go too, as clear() wrote
// "unknown" beside the box.
void setTicked(QCheckBox* box, bool ticked)
{
    box->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    box->setText(QString());
}
} // namespace

ucMP3Info::ucMP3Info(QWidget* parent) : QWidget(parent)
{
    // The layout comes first: addValue and addCheck fetch it through layout() and cast it without
    // a test.
    auto* grid = new QGridLayout(this);
    txtMpegInfo = addValue(QStringLiteral("txtMpegInfo"), QStringLiteral("Info"));
    txtFileLength = addValue(QStringLiteral("txtFileLength"), QStringLiteral("File length [mm:ss]"));
    txtBitrate = addValue(QStringLiteral("txtBitrate"), QStringLiteral("Bitrate"));
    txtFrequency = addValue(QStringLiteral("txtFrequency"), QStringLiteral("Frequency"));
    txtMode = addValue(QStringLiteral("txtMode"), QStringLiteral("Mode"));
    txtFrameSize = addValue(QStringLiteral("txtFrameSize"), QStringLiteral("Frame Size"));
    txtEmphasis = addValue(QStringLiteral("txtEmphasis"), QStringLiteral("Emphasis"));
    chkID3v1x = addCheck(QStringLiteral("chkID3v1x"), QStringLiteral("ID3v1.x Tag"));
    chkID3v2x = addCheck(QStringLiteral("chkID3v2x"), QStringLiteral("ID3v2.x Tag"));
    chkVBR = addCheck(QStringLiteral("chkVBR"), QStringLiteral("VBR"));
    chkProtectionBit = addCheck(QStringLiteral("chkProtectionBit"), QStringLiteral("Protection Bit"));
    chkCopyBit = addCheck(QStringLiteral("chkCopyBit"), QStringLiteral("Copy Bit"));
    chkHomeBit = addCheck(QStringLiteral("chkHomeBit"), QStringLiteral("Home Bit"));
    chkPaddingBit = addCheck(QStringLiteral("chkPaddingBit"), QStringLiteral("Padding Bit"));
    // m_row is now the row after the last control; stretching this empty row takes up the spare
    // height and keeps the others together at the top.
    grid->setRowStretch(m_row, 1);
    clear();
}

QLineEdit* ucMP3Info::addValue(const QString& name, const QString& caption)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* label = new QLabel(caption, this);
    label->setTextFormat(Qt::PlainText);
    auto* value = new QLineEdit(this);
    value->setObjectName(name);
    value->setReadOnly(true);
    QPalette face = value->palette();
    face.setBrush(QPalette::Base, palette().button());
    value->setPalette(face);
    label->setBuddy(value);
    grid->addWidget(label, m_row, 0);
    grid->addWidget(value, m_row++, 1);
    return value;
}

QCheckBox* ucMP3Info::addCheck(const QString& name, const QString& caption)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* label = new QLabel(caption, this);
    label->setTextFormat(Qt::PlainText);
    auto* box = new QCheckBox(this);
    box->setObjectName(name);
    // The third state stands for unknown, which clear() sets; setTicked uses only the other two.
    box->setTristate(true);
    // Shows what the file holds; the user does not change it.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    // With the mouse already shut out, this keeps the keyboard from reaching and toggling the box.
    box->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(label, m_row, 0);
    grid->addWidget(box, m_row++, 1);
    return box;
}

void ucMP3Info::clear()
{
    for (QLineEdit* value : {txtMpegInfo, txtBitrate, txtFrequency, txtMode, txtFrameSize, txtEmphasis})
        value->setText(Unknown);
    txtFileLength->setText(QStringLiteral("0:00"));
    for (QCheckBox* box : {chkID3v1x, chkID3v2x, chkVBR, chkProtectionBit, chkCopyBit, chkHomeBit, chkPaddingBit}) {
        box->setCheckState(Qt::PartiallyChecked);
        box->setText(Unknown);
    }
}

QString ucMP3Info::LengthText(int32_t seconds)
{
    if (seconds < 0)
        return {};
    // 125 seconds give 125 / 60 = 2 and 125 % 60 = 5, so "2:5". Hours are not split off: 3600
    // gives "60:0".
    return QString::number(seconds / 60) + QLatin1Char(':') + QString::number(seconds % 60);
}

bool ucMP3Info::Initialize(const QString& fileName)
{
    return logAndReturn(QStringLiteral("ucMP3Info::Initialize()"), m_error, false, [&] {
        // One open for the ID3v2 probe and the frame search, which share its head read.
        BinaryFile file;
        file.open(fileName);
        int32_t tagSize = 0;
        int32_t tagStart = 1;
        const bool hasId3v2 = modID3v2::FindID3v2Tag(file, tagSize, tagStart);
        if (file.notFound()) {
            // The panel says what is missing, with Mode 0, as the reader reports no failure for it.
            clear();
            // Cleared first, so that no number from an earlier failure stays beside the new text.
            m_error.Clear();
            m_error.Source = QStringLiteral("ucMP3Info::Initialize()");
            m_error.Description = QStringLiteral("File '") + fileName + QStringLiteral("' does not exist.");
            return false;
        }
        cMPEGHeader header;
        // The search begins behind the ID3v2 tag. If the probe leaves both values alone that is 0
        // + 1 = 1; a tagSize of 2048 with tagStart 1 gives 2049.
        if (!header.ReadHeader(file, tagSize + tagStart)) {
            // Emptied before either raiseError below, as both leave the body at once.
            clear();
            const cError& reader = header.LastError();
            // The reader leaves its record alone when the file simply holds no frame.
            if (reader.Number == 0 && reader.Description.isEmpty())
                raiseError(ErrorNumbers::CustomBase, QStringLiteral("cMPEGHeader::ReadHeader"),
                           QStringLiteral("No MPEG audio frame header found."));
            raiseError(reader.Number, reader.Source, reader.Description);
        }
        txtMpegInfo->setText(header.Version() + QStringLiteral(" layer ") + header.Layer());
        txtFileLength->setText(LengthText(header.Duration()));
        txtBitrate->setText(QString::number(header.BitRate()));
        txtFrequency->setText(QString::number(header.Frequency()));
        txtMode->setText(header.Mode());
        txtFrameSize->setText(QString::number(header.FrameSize()));
        txtEmphasis->setText(header.Emphasis());

        fennick::FileHandler handler;
        // The library takes a byte string, so the name is converted to the encoding the platform
        // uses for file names.
        handler.setFileName(QFile::encodeName(fileName).toStdString());
        const fennick::EID3TagConstants v1 = handler.ReadTag();
        // Both ID3v1 forms tick the same box; another result means unticked, not unknown.
        setTicked(chkID3v1x, v1 == fennick::ID3V1 || v1 == fennick::ID3V11);
        setTicked(chkID3v2x, hasId3v2);
        setTicked(chkVBR, header.VBR());
        setTicked(chkProtectionBit, header.ProtectionBit());
        setTicked(chkCopyBit, header.Copyright());
        setTicked(chkHomeBit, header.Original());
        setTicked(chkPaddingBit, header.PaddingBit());
        return true;
    });
}
