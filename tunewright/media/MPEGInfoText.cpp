/*
 * Turns an already filled cMPEGHeader into display text, reading it through its getters and
 * changing nothing. Neither function checks whether a header was found: the caller picks of()
 * after a successful read and notFound() after a failed one.
 */
#include "media/MPEGInfoText.h"

#include "media/cMPEGHeader.h"

#include <QStringList>

namespace MPEGInfoText {

namespace {
QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}
} // namespace

QString of(const cMPEGHeader& header)
{
    // Built ahead of the list because the VBR mark is optional, as in "128 kbit/s (VBR), 9570
    // frames".
    QString rate = QString::number(header.BitRate()) + QStringLiteral(" kbit/s");
    if (header.VBR())
        rate += QStringLiteral(" (VBR)");
    rate += QStringLiteral(", ") + QString::number(header.NumFrames()) + QStringLiteral(" frames");
    const QStringList lines = {
        QStringLiteral("File size: ") + QString::number(header.FileSize()) + QStringLiteral(" bytes"),
        QStringLiteral("Audio size: ") + QString::number(header.AudioSize()) + QStringLiteral(" bytes"),
        QStringLiteral("Lenght: ") + QString::number(header.Duration()) + QStringLiteral(" seconds"),
        header.Version() + QStringLiteral(" layer ") + header.Layer(),
        rate,
        QString::number(header.Frequency()) + QStringLiteral(" Hz, ") + header.Mode(),
        QStringLiteral("Frame size: ") + QString::number(header.FrameSize()) + QStringLiteral(" bytes"),
        QStringLiteral("Private: ") + yesNo(header.PrivateBit()),
        QStringLiteral("CRC: ") + yesNo(header.CRC()),
        QStringLiteral("Copyrighted: ") + yesNo(header.Copyright()),
        QStringLiteral("Original: ") + yesNo(header.Original()),
        QStringLiteral("Emphasis: ") + header.Emphasis(),
    };
    // The separator goes between lines only, so the text does not end in a line break.
    return lines.join(QStringLiteral("\r\n"));
}

QString notFound(const cMPEGHeader& header)
{
    return QStringLiteral("No header information available.\r\n") + header.LastError().Stream();
}

} // namespace MPEGInfoText
