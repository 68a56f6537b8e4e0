// The page setup a person chooses reaches the page, in the real main window over a data file:
// the paper turned under Properties in the print dialog prints that way in every style, a
// style's own Page Setup opens on what the style keeps and keeps what the person set, and the
// Heading font sizes the titles of every style that offers it. The pages are read back with
// pdfinfo and pdftotext.
#include "PrintWindowFixture.h"

#include "common/QtPrinters.h"
#include "core/lists/LogFont.h"
#include "output/print/FakePrintProgress.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintPageView.h"
#include "output/print/PrintPreviewBar.h"
#include "output/print/PrintPreviewView.h"
#include "output/print/PrintStyleDlg.h"
#include "shell/app/FirstRunDefaults.h"
#include "shell/mainwnd/PrintPreviewMode.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>

namespace {
constexpr int kStyles[] = {257, 258, 259, 260, 261, 262, 32, 64};

int PageSetupCommand(int style)
{
    switch (style) {
    case 257:
        return ShellCmd::PageSetupDay;
    case 258:
        return ShellCmd::PageSetupMultiDay;
    case 259:
        return ShellCmd::PageSetupWeek;
    case 260:
        return ShellCmd::PageSetupMonth;
    case 261:
        return ShellCmd::PageSetupYear;
    case 262:
        return ShellCmd::PageSetupTable;
    case 32:
        return ShellCmd::PageSetupDetails;
    default:
        return ShellCmd::PageSetupMemo;
    }
}

// What Qt's page setup dialog shows.
struct Shown
{
    QString paper;
    bool landscape = false;
    QMarginsF margins; // in the unit the dialog shows
    QPageLayout::Unit unit = QPageLayout::Millimeter;
};

void InMillimetres(QPageSetupDialog &setup)
{
    auto *unit = setup.findChild<QComboBox *>(QStringLiteral("unitCombo"));
    ASSERT_NE(unit, nullptr);
    int index = -1;
    for (int i = 0; i < unit->count() && index < 0; ++i)
        if (unit->itemData(i).toInt() == int(QPageLayout::Millimeter))
            index = i;
    ASSERT_GE(index, 0);
    unit->setCurrentIndex(index);
}

// Types the four margins (left, top, right, bottom) in millimetres.
void TypeMargins(QPageSetupDialog &setup, const double (&typed)[4])
{
    InMillimetres(setup);
    const char *names[4] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
    for (int i = 0; i < 4; ++i) {
        auto *box = setup.findChild<QDoubleSpinBox *>(QLatin1String(names[i]));
        ASSERT_NE(box, nullptr) << names[i];
        box->setValue(typed[i]);
    }
}

Shown Read(QPageSetupDialog &dialog)
{
    Shown s;
    if (auto *paper = dialog.findChild<QComboBox *>(QStringLiteral("pageSizeCombo")))
        s.paper = paper->currentText();
    if (auto *landscape = dialog.findChild<QRadioButton *>(QStringLiteral("landscape")))
        s.landscape = landscape->isChecked();
    if (auto *unit = dialog.findChild<QComboBox *>(QStringLiteral("unitCombo")))
        s.unit = QPageLayout::Unit(unit->currentData().toInt());
    const auto value = [&dialog](const char *name) {
        auto *box = dialog.findChild<QDoubleSpinBox *>(QLatin1String(name));
        return box ? box->value() : -1.0;
    };
    s.margins =
        QMarginsF(value("leftMargin"), value("topMargin"), value("rightMargin"), value("bottomMargin"));
    return s;
}

void Turn(QPageSetupDialog &dialog, const char *orientation)
{
    if (auto *radio = dialog.findChild<QRadioButton *>(QLatin1String(orientation)))
        radio->click();
}

double PointsPer(QPageLayout::Unit unit)
{
    switch (unit) {
    case QPageLayout::Millimeter:
        return 72 / 25.4;
    case QPageLayout::Inch:
        return 72;
    case QPageLayout::Pica:
        return 12;
    case QPageLayout::Didot:
        return 1.066;
    case QPageLayout::Cicero:
        return 12.792;
    default:
        return 1;
    }
}

// Thousandths of an inch, as "Margins" keeps them.
QByteArray StoredMargins(const int (&sides)[4])
{
    QByteArray bytes(16, 0);
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(qint32(sides[i]), bytes.data() + 4 * i);
    return bytes;
}

// The box round what is drawn on a page's picture, as fractions of its width and height; the
// outermost pixels are left out (the edge the preview draws round a page).
QRectF InkOf(const QImage &page)
{
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 2; y < page.height() - 2; ++y)
        for (int x = 2; x < page.width() - 2; ++x)
            if (qGray(page.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return QRectF(double(left) / page.width(), double(top) / page.height(),
                  double(right - left) / page.width(), double(bottom - top) / page.height());
}

// The current page as the preview shows it on screen.
QImage ShownPage(CPrintPreviewView &view)
{
    CPrintPageView &pages = *view.Pages();
    return pages.viewport()->grab().toImage().copy(pages.PageRect(pages.CurrentPage()));
}

class PrintPageSetupTest : public PrintWindowFixture
{
  protected:
    void SetUp() override
    {
        PrintWindowFixture::SetUp();
        if (!Ready())
            return;
        // As a fresh installation leaves them: an orientation stored for every style.
        ApplyFirstRunDefaults(CProfile::Instance());
        // A calendar view: every style is offered.
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
        CPrintJobRunner::SetProgressFactory([](QWidget *) { return std::make_unique<FakePrintProgress>(); });
    }
    // File, Print of a style into a PDF; `properties` turns the paper under Properties first.
    QString Print(int style, const QString &name, const char *properties = nullptr)
    {
        if (!properties)
            return PrintWith(style, name, {});
        return PrintWith(style, name, [properties](QPageSetupDialog &setup) { Turn(setup, properties); });
    }
    // The print dialog set to print a week from today in a style into a PDF, with `properties`
    // (when given) setting the page under Properties; whether Properties was reached.
    bool Fill(CPrintDialogQV &dialog, int style, const QString &pdf,
              const std::function<void(QPageSetupDialog &)> &properties)
    {
        dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
        dialog.SetOutputFile(pdf);
        dialog.SelectStyle(style);
        dialog.SetRange(m_today, CDateTime(m_today.Value() + 6));
        return properties && WithModal<QPageSetupDialog>([&] { dialog.PropertiesButton()->click(); },
                                                         [&](QPageSetupDialog &setup) {
                                                             properties(setup);
                                                             setup.accept();
                                                         });
    }
    // File, Print of a style into a PDF, with `properties` (when given) setting the page under
    // Properties, then OK.
    QString PrintWith(int style, const QString &name,
                      const std::function<void(QPageSetupDialog &)> &properties)
    {
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        bool turned = false;
        CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
            turned = Fill(dialog, style, pdf, properties);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        EXPECT_TRUE(Window()->RunCommand(ShellCmd::Print));
        EXPECT_EQ(turned, bool(properties)) << style;
        EXPECT_TRUE(QFile::exists(pdf)) << style << " " << m_messages.LastText().toStdString();
        PdfPages::RenderFirstPage(pdf, QStringLiteral("page_setup_") + name);
        return pdf;
    }
    // The print dialog's Preview into `pdf`, with `properties` (when given) setting the page
    // first; then the preview's own Print, whose print dialog prints into `pdf`. Returns the
    // page the preview showed, also written to the renders as preview_<name>.png.
    QImage PreviewThenPrint(int style, const QString &pdf,
                            const std::function<void(QPageSetupDialog &)> &properties, const QString &name)
    {
        int dialogs = 0;
        bool set = false;
        CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
            if (++dialogs == 1) {
                set = Fill(dialog, style, pdf, properties);
                dialog.PreviewButton()->click();
            } else {
                // From the preview: the dialog starts where the first was left, and prints.
                EXPECT_TRUE(dialog.PrintsToPdf());
                EXPECT_EQ(dialog.OutputFile(), pdf);
                dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
                dialog.SetOutputFile(pdf);
                dialog.accept();
            }
            return dialog.result() == QDialog::Accepted;
        });
        EXPECT_TRUE(Window()->RunCommand(ShellCmd::Print));
        EXPECT_EQ(set, bool(properties));
        CPrintPreviewView *view = ShownPreview();
        if (!view) {
            ADD_FAILURE() << "no preview: " << m_messages.LastText().toStdString();
            return {};
        }
        const QImage shown = ShownPage(*view);
        EXPECT_TRUE(Window()->grab().toImage().save(PdfPages::RenderFolder() +
                                                    QStringLiteral("/preview_%1.png").arg(name)));
        view->Bar()->Action(CPrintPreviewBar::CmdPrint)->trigger();
        for (int i = 0; i < 10 && dialogs < 2; ++i)
            QApplication::processEvents();
        EXPECT_EQ(dialogs, 2);
        EXPECT_FALSE(Window()->PreviewMode().IsActive());
        EXPECT_TRUE(QFile::exists(pdf)) << m_messages.LastText().toStdString();
        return shown;
    }
    // The preview once it has come (it starts from the event loop); null when none came.
    CPrintPreviewView *ShownPreview()
    {
        for (int i = 0; i < 5 && !Window()->PreviewMode().IsActive(); ++i)
            QApplication::processEvents();
        return Window()->PreviewMode().View();
    }
    // The toolbar's Print Preview: the first page as it shows, then the preview closed.
    QImage ToolbarPreviewPage()
    {
        EXPECT_TRUE(Window()->RunCommand(ShellCmd::PrintPreview));
        CPrintPreviewView *view = ShownPreview();
        if (!view)
            return {};
        const QImage page = ShownPage(*view);
        Window()->PreviewMode().End();
        return page;
    }
    // The style's Page Setup from the File menu, its "Page Setup..." and Qt's dialog in it:
    // `act` sees the dialog and may change it; `ok` closes both with OK, else with Cancel.
    bool OpenStylePageSetup(int style, const std::function<void(QPageSetupDialog &)> &act, bool ok)
    {
        bool reached = false;
        WithModal<CPrintStyleDlg>([&] { Window()->RunCommand(PageSetupCommand(style)); },
                                  [&](CPrintStyleDlg &options) {
                                      auto *button =
                                          options.findChild<QPushButton *>(QStringLiteral("pageSetup"));
                                      if (!button)
                                          return;
                                      reached = WithModal<QPageSetupDialog>([button] { button->click(); },
                                                                            [&](QPageSetupDialog &setup) {
                                                                                act(setup);
                                                                                if (ok)
                                                                                    setup.accept();
                                                                            });
                                      if (ok)
                                          options.accept();
                                  });
        return reached;
    }
};
} // namespace

TEST_F(PrintPageSetupTest, PaperTurnedUnderPropertiesPrintsThatWayInEveryStyle)
{
    for (int style : kStyles) {
        const QSizeF page =
            PdfPages::FirstPageSize(Print(style, QStringLiteral("landscape_%1").arg(style), "landscape"));
        EXPECT_GT(page.width(), page.height()) << style;
    }
    // The Year style keeps landscape from its first run: Properties turns it upright.
    const QSizeF upright = PdfPages::FirstPageSize(Print(261, QStringLiteral("portrait_261"), "portrait"));
    EXPECT_LT(upright.width(), upright.height());
    // Untouched, Properties holds the style's own page setup.
    const QSizeF own = PdfPages::FirstPageSize(Print(261, QStringLiteral("own_261")));
    EXPECT_GT(own.width(), own.height());
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

TEST_F(PrintPageSetupTest, AStylesPageSetupReopensWithWhatItStored)
{
    const int sides[4] = {500, 600, 700, 800};
    for (int style : {259, 32, 262}) {
        const QString section = GetPrintingSection(style);
        WriteProfileInt(section, QStringLiteral("Paper"), 1); // Letter
        WriteProfileInt(section, QStringLiteral("Orient"), 2);
        WriteProfileBinary(section, QStringLiteral("Margins"), StoredMargins(sides));
        const auto expectShown = [&](const Shown &shown, bool landscape) {
            EXPECT_TRUE(shown.paper.contains(QStringLiteral("Letter")))
                << style << " " << shown.paper.toStdString();
            EXPECT_EQ(shown.landscape, landscape) << style;
            // The stored thousandths of an inch, in points, against what the dialog shows in
            // its unit.
            const double perUnit = PointsPer(shown.unit);
            const QMarginsF points = shown.margins * perUnit;
            EXPECT_NEAR(points.left(), sides[0] * 0.072, 0.6) << style;
            EXPECT_NEAR(points.top(), sides[1] * 0.072, 0.6) << style;
            EXPECT_NEAR(points.right(), sides[2] * 0.072, 0.6) << style;
            EXPECT_NEAR(points.bottom(), sides[3] * 0.072, 0.6) << style;
        };
        // Only the orientation is changed, to upright.
        Shown first;
        ASSERT_TRUE(OpenStylePageSetup(
            style,
            [&](QPageSetupDialog &setup) {
                first = Read(setup);
                Turn(setup, "portrait");
            },
            true));
        expectShown(first, true);
        EXPECT_EQ(GetProfileInt(section, QStringLiteral("Orient"), -1), 1) << style;
        EXPECT_EQ(GetProfileInt(section, QStringLiteral("Paper"), -1), 1) << style;
        QByteArray margins;
        GetProfileBinary(section, QStringLiteral("Margins"), margins);
        EXPECT_EQ(margins, StoredMargins(sides)) << style;
        // Opened again, it shows what it stored.
        Shown again;
        ASSERT_TRUE(OpenStylePageSetup(
            style, [&](QPageSetupDialog &setup) { again = Read(setup); }, false));
        expectShown(again, false);
    }
}

// Margins typed in millimetres come back as typed, though the style keeps thousandths of an inch.
TEST_F(PrintPageSetupTest, MarginsTypedInMillimetresComeBackAsTyped)
{
    const double typed[4] = {25.0, 12.7, 20.5, 19.5};
    ASSERT_TRUE(OpenStylePageSetup(
        260, [&](QPageSetupDialog &setup) { TypeMargins(setup, typed); }, true));
    Shown again;
    ASSERT_TRUE(OpenStylePageSetup(
        260,
        [&](QPageSetupDialog &setup) {
            InMillimetres(setup);
            again = Read(setup);
        },
        false));
    EXPECT_EQ(again.unit, QPageLayout::Millimeter);
    EXPECT_DOUBLE_EQ(again.margins.left(), typed[0]);
    EXPECT_DOUBLE_EQ(again.margins.top(), typed[1]);
    EXPECT_DOUBLE_EQ(again.margins.right(), typed[2]);
    EXPECT_DOUBLE_EQ(again.margins.bottom(), typed[3]);
}

TEST_F(PrintPageSetupTest, TheHeadingFontSizesTheTitlesOfEveryStyleThatOffersIt)
{
    const auto setHeading = [](int style, int points) {
        const QString section = GetPrintingSection(style);
        LogFont font = LoadFontSettingPoints(section, QStringLiteral("FontB"), 20);
        font.height = -points;
        SaveFontSetting(font, section, QStringLiteral("FontB"), 72);
    };
    for (int style : {257, 258, 259, 260, 261, 32}) {
        setHeading(style, 16);
        const double small =
            PdfPages::TallestWordOnFirstPage(Print(style, QStringLiteral("heading_16_%1").arg(style)));
        setHeading(style, 48);
        const double large =
            PdfPages::TallestWordOnFirstPage(Print(style, QStringLiteral("heading_48_%1").arg(style)));
        EXPECT_GT(small, 0) << style;
        EXPECT_GT(large, small * 1.3) << style << ": " << small << " pt, then " << large << " pt";
    }
}

namespace {
// The box round every word of the first page, in millimetres from the page's top-left corner.
QRectF InkOfFirstPage(const QString &pdf)
{
    QRectF ink;
    for (const PdfPages::Word &w : PdfPages::Words(pdf))
        if (w.page == 1)
            ink = ink.isNull() ? w.box : ink.united(w.box);
    const double mm = 25.4 / 72;
    return QRectF(ink.left() * mm, ink.top() * mm, ink.width() * mm, ink.height() * mm);
}
} // namespace

TEST_F(PrintPageSetupTest, MarginsTypedUnderPropertiesReachThePage)
{
    // Wide margins at the left and the top, the style's own at the right and the bottom.
    const double typed[4] = {60.0, 50.0, 25.0, 25.0};
    for (int style : {257, 259, 32}) {
        SCOPED_TRACE(style);
        const QString own = PrintWith(style, QStringLiteral("margins_own_%1").arg(style), {});
        // Properties opens on the style's margins; untouched, they print as they were.
        Shown shown;
        const QString same =
            PrintWith(style, QStringLiteral("margins_untouched_%1").arg(style), [&](QPageSetupDialog &setup) {
                InMillimetres(setup);
                shown = Read(setup);
            });
        EXPECT_NEAR(shown.margins.left(), 25.0, 0.6);
        EXPECT_NEAR(shown.margins.top(), 25.0, 0.6);
        const QString wide = PrintWith(style, QStringLiteral("margins_typed_%1").arg(style),
                                       [&](QPageSetupDialog &setup) { TypeMargins(setup, typed); });
        const QRectF before = InkOfFirstPage(own), untouched = InkOfFirstPage(same),
                     after = InkOfFirstPage(wide);
        ASSERT_FALSE(before.isNull() || after.isNull());
        EXPECT_NEAR(untouched.left(), before.left(), 0.5);
        EXPECT_NEAR(untouched.top(), before.top(), 0.5);
        // What prints stands inside the typed margins, moved in by what was added to them.
        EXPECT_GE(after.left(), typed[0] - 0.5) << after.left() << " mm";
        EXPECT_GE(after.top(), typed[1] - 0.5) << after.top() << " mm";
        EXPECT_NEAR(after.left() - before.left(), typed[0] - 25.0, 1.5);
        EXPECT_NEAR(after.top() - before.top(), typed[1] - 25.0, 1.5);
    }
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

// The print dialog's Preview shows the page as Print would print it: with the margins typed under
// Properties, which a preview started later without them no longer takes.
TEST_F(PrintPageSetupTest, MarginsTypedUnderPropertiesReachThePreview)
{
    const double typed[4] = {60.0, 50.0, 25.0, 25.0};
    const auto preview = [&](bool wide) {
        bool typedThem = false;
        CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
            dialog.SelectStyle(259);
            dialog.SetRange(m_today, m_today);
            if (wide)
                typedThem = WithModal<QPageSetupDialog>([&] { dialog.PropertiesButton()->click(); },
                                                        [&](QPageSetupDialog &setup) {
                                                            TypeMargins(setup, typed);
                                                            setup.accept();
                                                        });
            dialog.PreviewButton()->click();
            return dialog.result() == QDialog::Accepted;
        });
        EXPECT_TRUE(Window()->RunCommand(ShellCmd::Print));
        EXPECT_EQ(typedThem, wide);
        CPrintPreviewView *view = ShownPreview();
        if (!view)
            return QRectF();
        const QRectF ink = InkOf(ShownPage(*view));
        EXPECT_TRUE(Window()->grab().toImage().save(
            PdfPages::RenderFolder() +
            QStringLiteral("/preview_margins_%1.png").arg(wide ? "typed" : "own")));
        Window()->PreviewMode().End();
        return ink;
    };
    const QRectF own = preview(false), wide = preview(true);
    ASSERT_FALSE(own.isNull() || wide.isNull());
    // Letter or A4 paper: 35 mm more at the left is about a sixth of the width, 25 mm at the top
    // about a tenth of the height.
    EXPECT_GT(wide.left() - own.left(), 0.12) << own.left() << " then " << wide.left();
    EXPECT_GT(wide.top() - own.top(), 0.06) << own.top() << " then " << wide.top();
    // A preview from the toolbar afterwards takes the style's margins again.
    const QRectF again = InkOf(ToolbarPreviewPage());
    EXPECT_NEAR(again.left(), own.left(), 0.02);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

namespace {
// Whether two boxes agree side by side, within `slack` (in their own unit).
::testing::AssertionResult SameBox(const QRectF &a, const QRectF &b, double slack)
{
    if (a.isNull() || b.isNull())
        return ::testing::AssertionFailure() << "nothing drawn";
    const double sides[4][2] = {
        {a.left(), b.left()}, {a.top(), b.top()}, {a.right(), b.right()}, {a.bottom(), b.bottom()}};
    for (const auto &side : sides)
        if (std::abs(side[0] - side[1]) > slack)
            return ::testing::AssertionFailure()
                   << "(" << a.left() << ", " << a.top() << ") - (" << a.right() << ", " << a.bottom()
                   << ") against (" << b.left() << ", " << b.top() << ") - (" << b.right() << ", "
                   << b.bottom() << ")";
    return ::testing::AssertionSuccess();
}
} // namespace

// The print dialog's Preview shows the page the dialog's Print prints, and Print from that preview
// prints it: the orientation and margins chosen under Properties, the style, the range. Each page
// is read three ways: printed straight from the dialog, printed from the preview the dialog asked
// for, and as the preview shows it.
TEST_F(PrintPageSetupTest, TheDialogsPreviewShowsAndPrintsThePageTheDialogDescribes)
{
    const double typed[4] = {60.0, 50.0, 20.0, 35.0};
    const struct Case
    {
        const char *name;
        const char *orientation; // under Properties; none: Properties is not used
        bool typedMargins;
    } cases[] = {
        {"own", nullptr, false},
        {"portrait", "portrait", false},
        {"portrait_typed", "portrait", true},
        {"landscape", "landscape", false},
        {"landscape_typed", "landscape", true},
    };
    for (int style : {257, 259, 260, 262, 32})
        for (const Case &c : cases) {
            const QString name = QStringLiteral("%1_%2").arg(QLatin1String(c.name)).arg(style);
            SCOPED_TRACE(name.toStdString());
            std::function<void(QPageSetupDialog &)> properties;
            if (c.orientation)
                properties = [&](QPageSetupDialog &setup) {
                    Turn(setup, c.orientation);
                    if (c.typedMargins)
                        TypeMargins(setup, typed);
                };
            const QString straight = PrintWith(style, QStringLiteral("straight_") + name, properties);
            const QString fromPreview = m_dir.filePath(QStringLiteral("from_preview_%1.pdf").arg(name));
            const QImage shown = PreviewThenPrint(style, fromPreview, properties, name);
            ASSERT_FALSE(shown.isNull());

            // The paper: the same from both prints, turned as chosen, and of the shape shown.
            const QSizeF paper = PdfPages::FirstPageSize(straight);
            ASSERT_FALSE(paper.isEmpty());
            const QSizeF printedFromPreview = PdfPages::FirstPageSize(fromPreview);
            EXPECT_NEAR(printedFromPreview.width(), paper.width(), 1.0);
            EXPECT_NEAR(printedFromPreview.height(), paper.height(), 1.0);
            if (c.orientation)
                EXPECT_EQ(paper.width() > paper.height(), QByteArray(c.orientation) == "landscape");
            EXPECT_NEAR(double(shown.width()) / shown.height(), paper.width() / paper.height(), 0.01);

            // The text: where it stands on both prints, inside the margins typed.
            const QRectF text = InkOfFirstPage(straight);
            EXPECT_TRUE(SameBox(InkOfFirstPage(fromPreview), text, 0.5));
            if (c.typedMargins) {
                EXPECT_GE(text.left(), typed[0] - 0.5);
                EXPECT_GE(text.top(), typed[1] - 0.5);
            }

            // What the preview shows stands where the page prints it: the printed page rendered
            // at the size the preview shows it.
            const QImage printed(PdfPages::RenderFirstPageAt(straight, shown.height() * 72.0 / paper.height(),
                                                             QStringLiteral("printed_") + name));
            ASSERT_FALSE(printed.isNull());
            EXPECT_TRUE(SameBox(InkOf(shown), InkOf(printed), 0.01));
        }
    // A preview not asked for by the print dialog takes the style's own page again.
    const QImage own = ToolbarPreviewPage();
    ASSERT_FALSE(own.isNull());
    EXPECT_LT(own.width(), own.height());
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}
