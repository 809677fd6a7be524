#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace spreadsheet {

enum class HAlign { General, Left, Center, Right, Justify, Fill, Distributed };
enum class VAlign { Top, Center, Bottom, Justify };
enum class LineStyle { None, Thin, Medium, Thick, Hair, Dotted, Dashed, Double };

// Outer edges belong to each cell; the inner edges only have a meaning when a format is applied to a range,
// where they become the shared sides of neighbouring cells.
enum class Edge { Top, Left, Bottom, Right, InsideVertical, InsideHorizontal };
inline constexpr int kEdgeCount = 6;

struct Border {
    LineStyle style = LineStyle::None;
    QColor color = Qt::black;
    friend bool operator==(const Border&, const Border&) = default;
};

// Fill pattern numbers follow the xlsx order: 0 none, 1 solid, 2 medium grey, 3 dark grey, 4 light grey, ...
struct Fill {
    int pattern = 0;
    QColor foreground = Qt::white;
    QColor background = Qt::white;
    friend bool operator==(const Fill&, const Fill&) = default;
};

// A cell format names only the attributes it sets. Layering one format over another changes exactly the
// attributes the upper one sets, so callers build a cell's look from several partial formats.
struct CellFormat {
    std::optional<QString> numberFormat;  // Excel number format code, "General" when unset
    std::optional<QString> fontName;
    std::optional<double> fontSize;  // points
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<QColor> fontColor;
    std::optional<HAlign> hAlign;
    std::optional<VAlign> vAlign;
    std::optional<bool> wrap;
    std::optional<bool> locked;
    std::optional<Fill> fill;
    std::array<std::optional<Border>, kEdgeCount> borders;

    void setBorder(Edge e, LineStyle style, QColor color = Qt::black) { borders[int(e)] = Border{style, color}; }
    std::optional<Border> border(Edge e) const { return borders[int(e)]; }

    // Copies onto *this every attribute that `layer` sets, inner edges excluded (they are resolved per range).
    void applyLayer(const CellFormat& layer);
    bool empty() const;
    friend bool operator==(const CellFormat&, const CellFormat&) = default;
};

// Colours as the programs of the Windows platform number them: 0xBBGGRR (16777215 is white).
QColor colorFromBgr(long bgr);
long bgrFromColor(const QColor& c);

}  // namespace spreadsheet
