// CWebColorsModel: the Colors page without its widgets: the eight schemes, which option fields
// each page element edits, and the layout of the preview with its hit test.
#pragma once

#include "output/web/WebPublishOptions.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class CWebColorsModel
{
  public:
    enum Element
    {
        Body = 0,
        Title,
        WeekdayName,
        Cell,
        OtherCell,
        WeekendCell,
        DateNumber,
        Event,
        Border,
        DetailsDate,
        DetailsTime,
        DetailsSubject,
        DetailsType,
        DetailsNotes,
        ElementCount
    };
    enum Scheme
    {
        Custom = 0,
        DefaultScheme = 7,
        SchemeCount = 8
    };

    static QStringList SchemeNames();
    static QStringList ElementNames();

    explicit CWebColorsModel(CWebPublishOptions &options);

    // Sets every colour of the scheme and selects it; "< Custom >" changes nothing.
    void ApplyScheme(int scheme);
    int Scheme() const { return m_options.colorScheme; }

    // What the element's buttons and check edit; null where the element has none.
    struct Fields
    {
        std::uint32_t *back = nullptr;
        std::uint32_t *text = nullptr;
        std::uint8_t *backOn = nullptr;
        std::uint32_t *weekendOn = nullptr; // the weekend cells keep their flag in 32 bits
    };
    Fields FieldsOf(int element);
    bool HasTransparentCheck(int element);
    // Checked means the background is off.
    bool IsTransparent(int element);
    bool BackgroundEnabled(int element);
    bool TextEnabled(int element);
    // Changes that any hand edit makes: the value, and the scheme becomes "< Custom >".
    void SetBackground(int element, std::uint32_t colour);
    void SetText(int element, std::uint32_t colour);
    void SetTransparent(int element, bool transparent);

    // The sample item type's colours the schemes give the preview.
    std::uint32_t SampleBack() const { return m_sampleBack; }
    std::uint32_t SampleText() const { return m_sampleText; }

    // The preview's parts for an area and the heights of its title and text fonts.
    struct PreviewLayout
    {
        QRect area;
        QRect inner; // inside the 5-pixel margin
        QRect title;
        QRect grid; // the frame
        QRect header;
        QRect otherCell;
        QRect cell;
        QRect dayNumber;
        QRect item;
        QRect detailsDate, detailsTime, detailsSubject, detailsType, detailsNotes;
    };
    static PreviewLayout LayOutPreview(const QRect &area, int titleHeight, int textHeight);
    // The names of the first two days of the person's week, for the preview's header row.
    static std::array<QString, 2> PreviewDayNames();
    // The element under a point; -1 outside the preview.
    static int HitTest(const PreviewLayout &layout, const QPoint &point);

  private:
    CWebPublishOptions &m_options;
    std::uint32_t m_sampleBack = 0xA8FFFF;
    std::uint32_t m_sampleText = 0xB68F74;
};
