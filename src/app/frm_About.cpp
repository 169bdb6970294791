/*
 * Builds the about dialog at fixed positions: banner, version, three links, legal text and an OK
 * button. The links are labels of a local class that handle mouse, keyboard and focus themselves
 * and hand their address to app::openUrl, so a replaced opener also applies here. The constructor
 * does all the work through FormCreate, and OK closes the dialog with accept.
 */
#include "frm_About.h"

#include "UrlOpener.h"

#include "skin/DialogArt.h"
#include "skin/Skin.h"

#include <QEnterEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace skin;

namespace {

// Red sits in the lowest byte, then green, then blue: 8404992 is 128 x 65536 + 64 x 256, so blue
// 128, green 64 and no red, while 255 is full red.
constexpr int LinkColour = 8404992; // dark blue
constexpr int HotLinkColour = 255;  // red, under the pointer

// A text that opens its address with the system's handler when clicked, or when Enter or Space is pressed
// while it has the focus. It turns red under the pointer and is underlined while focused. Assistive tools read the
// address it shows as its name and its hint as its description.
class LinkLabel : public QLabel {
public:
    LinkLabel(QWidget* parent, const char* name, const QString& text, const QUrl& url, const QString& hint)
        : QLabel(parent), url_(url) {
        setObjectName(QString::fromLatin1(name));
        setTextFormat(Qt::PlainText);
        showText(this, text);
        setHint(this, hint);
        setCursor(Qt::PointingHandCursor);
        // A plain label takes no focus; this lets both Tab and a click give it, which the key
        // handling and the underline depend on.
        setFocusPolicy(Qt::StrongFocus);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(11);
        setFont(font);
        // Gives the label its normal colour before the pointer first enters.
        setHot(false);
    }

protected:
    void enterEvent(QEnterEvent* event) override {
        setHot(true);
        QLabel::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        setHot(false);
        QLabel::leaveEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Remembers whether the press began here with the left button; a press of another button
        // clears it.
        pressed_ = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A click counts only when it also ends inside the label, so dragging off before letting
        // go cancels it.
        const bool click =
            pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        event->accept();
        if (click)
            app::openUrl(url_);
    }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Accepted so that Enter does not travel on to the dialog, where it would press the
            // default button OK and close it.
            event->accept();
            app::openUrl(url_);
            return;
        default:
            // Other keys go on to the dialog, so Escape still closes it from a link.
            QLabel::keyPressEvent(event);
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        setUnderline(true);
        QLabel::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        setUnderline(false);
        QLabel::focusOutEvent(event);
    }

private:
    void setHot(bool hot) {
        // Works on a copy of the current palette, so only the text colour changes. setUnderline
        // does the same with the font and keeps its face and size.
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, colorFromValue(hot ? HotLinkColour : LinkColour));
        setPalette(colours);
    }
    void setUnderline(bool on) {
        QFont underlined = font();
        underlined.setUnderline(on);
        setFont(underlined);
    }

    QUrl url_;
    bool pressed_ = false;
};

QLabel* fixedText(QWidget* parent, const char* name, const QString& text, Qt::Alignment alignment, int x, int y, int w,
                  int h) {
    auto* label = place(new QLabel(parent), x, y, w, h);
    label->setObjectName(QString::fromLatin1(name));
    // Keeps the text from being read as markup, whatever characters it holds.
    label->setTextFormat(Qt::PlainText);
    showText(label, text);
    label->setAlignment(alignment);
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    FormCreate();
}

void TfrmAbout::FormCreate() {
    fixedDialog(this, "frmAbout", QStringLiteral("Tessaly - About"), 296, 319);

    // The banner is wider than the dialog; its edges are cut off on both sides.
    imgAbout = place(new QLabel(this), -32, 0, 402, 84);
    imgAbout->setObjectName(QStringLiteral("imgAbout"));
    imgAbout->setPixmap(aboutPicture());
    imgAbout->setAccessibleName(QStringLiteral("Tessaly"));

    constVersion =
        fixedText(this, "constVersion", QStringLiteral("Version: 0.2.2 (Build 530)"), Qt::AlignCenter, 72, 96, 153, 13);

    // The captions end at x = 108 and the links start at 112, so right alignment puts each caption
    // next to its link. The rows are 18 pixels apart.
    const Qt::Alignment captionAlignment = Qt::AlignRight | Qt::AlignVCenter;
    fixedText(this, "constEmail", QStringLiteral("Email:"), captionAlignment, 56, 128, 52, 13);
    fixedText(this, "constWebsite", QStringLiteral("Website:"), captionAlignment, 56, 146, 52, 13);
    fixedText(this, "constForum", QStringLiteral("Forum:"), captionAlignment, 56, 164, 52, 13);
    linkEmail =
        place(new LinkLabel(this, "linkEmail", QStringLiteral("support@tessaly.example"),
                            QUrl(QStringLiteral("mailto:support@tessaly.example")), QStringLiteral("Send us email")),
              112, 128, 168, 13);
    linkWebsite =
        place(new LinkLabel(this, "linkWebsite", QStringLiteral("www.tessaly.example"),
                            QUrl(QStringLiteral("https://www.tessaly.example/")), QStringLiteral("Visit our website")),
              112, 146, 168, 13);
    linkForum =
        place(new LinkLabel(this, "linkForum", QStringLiteral("forum.tessaly.example"),
                            QUrl(QStringLiteral("https://forum.tessaly.example/")), QStringLiteral("Tech support")),
              112, 164, 168, 13);

    bvlSeparator = place(new QFrame(this), 0, 245, 296, 2);
    bvlSeparator->setObjectName(QStringLiteral("bvlSeparator"));
    bvlSeparator->setFrameShape(QFrame::HLine);
    bvlSeparator->setFrameShadow(QFrame::Sunken);

    constlegal =
        fixedText(this, "constlegal", QStringLiteral("Copyright \u00A9 2026 the Tessaly authors. All rights reserved."),
                  Qt::AlignLeft | Qt::AlignTop, 16, 256, 171, 40);
    constlegal->setWordWrap(true);

    btnOk = commandButton(this, "btnOk", QStringLiteral("&OK"), QString(), 200, 272, 75, 25);
    // Enter presses this button unless a link has the focus and takes the key itself.
    btnOk->setDefault(true);

    // The button is created after the links, so by default Tab would reach them first; here the
    // order begins at OK.
    setTabOrder(btnOk, linkEmail);
    setTabOrder(linkEmail, linkWebsite);
    setTabOrder(linkWebsite, linkForum);
    // With the focus on OK at the start, no link opens underlined.
    btnOk->setFocus();

    connect(btnOk, &QPushButton::clicked, this, &TfrmAbout::btnOkClick);
}

void TfrmAbout::btnOkClick() {
    accept();
}
