#include "platform/spreadsheet/cell_format.h"

namespace spreadsheet {

namespace {
template <typename T>
void take(std::optional<T>& target, const std::optional<T>& layer)
{
    if (layer)
        target = layer;
}
}  // namespace

void CellFormat::applyLayer(const CellFormat& layer)
{
    take(numberFormat, layer.numberFormat);
    take(fontName, layer.fontName);
    take(fontSize, layer.fontSize);
    take(bold, layer.bold);
    take(italic, layer.italic);
    take(underline, layer.underline);
    take(fontColor, layer.fontColor);
    take(hAlign, layer.hAlign);
    take(vAlign, layer.vAlign);
    take(wrap, layer.wrap);
    take(locked, layer.locked);
    take(fill, layer.fill);
    for (int e = 0; e < int(Edge::InsideVertical); ++e)
        take(borders[e], layer.borders[e]);
}

bool CellFormat::empty() const
{
    return *this == CellFormat{};
}

QColor colorFromBgr(long bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

long bgrFromColor(const QColor& c)
{
    return long(c.red()) | (long(c.green()) << 8) | (long(c.blue()) << 16);
}

}  // namespace spreadsheet
