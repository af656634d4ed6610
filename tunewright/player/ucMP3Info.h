#pragma once

#include "core/cError.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLineEdit;

// The first MPEG audio frame header of one file and whether the file carries ID3 tags, as captions with
// read-only values beside them.
class ucMP3Info : public QWidget {
    Q_OBJECT
public:
    explicit ucMP3Info(QWidget* parent = nullptr);

    // Reads the file and fills the panel; true when a frame header was found. Otherwise the panel is
    // cleared and LastError says why.
    bool Initialize(const QString& fileName);
    const cError& LastError() const noexcept { return m_error; }

    // Play length as minutes ":" seconds, both without leading zeros; empty when unknown (below 0).
    static QString LengthText(int32_t seconds);

private:
    void clear();
    QLineEdit* addValue(const QString& name, const QString& caption);
    QCheckBox* addCheck(const QString& name, const QString& caption);

    QLineEdit* txtMpegInfo = nullptr;
    QLineEdit* txtFileLength = nullptr;
    QLineEdit* txtBitrate = nullptr;
    QLineEdit* txtFrequency = nullptr;
    QLineEdit* txtMode = nullptr;
    QLineEdit* txtFrameSize = nullptr;
    QLineEdit* txtEmphasis = nullptr;
    QCheckBox* chkID3v1x = nullptr;
    QCheckBox* chkID3v2x = nullptr;
    QCheckBox* chkVBR = nullptr;
    QCheckBox* chkProtectionBit = nullptr;
    QCheckBox* chkCopyBit = nullptr;
    QCheckBox* chkHomeBit = nullptr;
    QCheckBox* chkPaddingBit = nullptr;
    int m_row = 0;
    cError m_error;
};
