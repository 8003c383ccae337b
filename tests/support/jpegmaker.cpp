#include "tests/support/jpegmaker.h"

#include <cstdlib>

namespace {

class BitWriter
{
public:
    void write(unsigned bits, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_byte = (m_byte << 1) | ((bits >> i) & 1);
            if (++m_used == 8)
                flushByte();
        }
    }
    // Pads the last byte with 1 bits, as the format asks.
    QByteArray finish()
    {
        while (m_used != 0)
            write(1, 1);
        return m_bytes;
    }

private:
    void flushByte()
    {
        m_bytes.append(char(m_byte));
        if (m_byte == 0xff)
            m_bytes.append('\0');
        m_byte = 0;
        m_used = 0;
    }

    QByteArray m_bytes;
    unsigned m_byte = 0;
    int m_used = 0;
};

void appendSegment(QByteArray &jpeg, unsigned char marker, const QByteArray &body)
{
    jpeg.append(char(0xff)).append(char(marker));
    const int length = body.size() + 2;
    jpeg.append(char(length >> 8)).append(char(length & 0xff));
    jpeg.append(body);
}

int bitCount(int value)
{
    int bits = 0;
    for (int magnitude = std::abs(value); magnitude > 0; magnitude >>= 1)
        ++bits;
    return bits;
}

} // namespace

QByteArray JpegMaker::grey(int width, int height, int level)
{
    // Quantisation by 1 throughout: a block's DC coefficient is 8 times its
    // level shifted by 128, and every AC coefficient is 0.
    const int dc = (level - 128) * 8;
    const int dcCategory = bitCount(dc);
    QByteArray jpeg("\xff\xd8", 2);
    appendSegment(jpeg, 0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));
    const char frame[] = {8, char(height >> 8), char(height & 0xff), char(width >> 8), char(width & 0xff), 1, 1, 0x11, 0};
    appendSegment(jpeg, 0xc0, QByteArray(frame, sizeof frame));
    // DC table: "00" for no change, "01" for the first block's category.
    QByteArray dcTable(1, '\x00');
    dcTable.append(char(0)).append(char(2)).append(QByteArray(14, '\0'));
    dcTable.append(char(0)).append(char(dcCategory));
    appendSegment(jpeg, 0xc4, dcTable);
    // AC table: "0" for the end of the block.
    QByteArray acTable(1, '\x10');
    acTable.append(char(1)).append(QByteArray(15, '\0')).append(char(0));
    appendSegment(jpeg, 0xc4, acTable);
    const char scan[] = {1, 1, 0x00, 0, 63, 0};
    appendSegment(jpeg, 0xda, QByteArray(scan, sizeof scan));

    BitWriter data;
    // A negative value is written as its one's complement in its bits.
    data.write(1, 2);
    data.write(unsigned(dc >= 0 ? dc : dc + (1 << dcCategory) - 1), dcCategory);
    data.write(0, 1);
    const qint64 blocks = qint64(width / 8) * (height / 8);
    for (qint64 block = 1; block < blocks; ++block)
        data.write(0, 3);
    jpeg.append(data.finish());
    jpeg.append("\xff\xd9", 2);
    return jpeg;
}
