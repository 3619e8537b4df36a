// Modal dialogs built from dialog templates, their data exchange, and the report-view list.
//
// A dialog's window exists only while DoModal runs: each showing builds it from the template,
// and closing it tears it down, so the next showing starts from the template again.
#include "platform/Dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <climits>
#include <map>

#include "platform/App.h"
#include "platform/ImageResources.h"
#include "platform/Modal.h"
#include "platform/Resources.h"

using platform::ControlDesc;
using platform::ControlKind;
using platform::DialogDesc;

namespace {

std::vector<DialogDesc>& TestTemplates()
{
    static std::vector<DialogDesc> templates;
    return templates;
}

const DialogDesc* FindTemplate(UINT id)
{
    for (const auto& d : TestTemplates())
        if (d.id == id) return &d;
    return platform::FindDialog(id);
}

QString ToQt(const std::string& s) { return QString::fromStdString(s); }
std::string FromQt(const QString& s) { return s.toStdString(); }

// Dialog units to pixels from the dialog font, as the window system does: a horizontal unit is a
// quarter of the average width of the Latin letters, a vertical unit an eighth of the line height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics fm(font);
        const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        m_baseX = std::max(1, (letters / 26 + 1) / 2);
        m_baseY = std::max(1, fm.height());
    }
    int X(int du) const { return Scale(du, m_baseX, 4); }
    int Y(int du) const { return Scale(du, m_baseY, 8); }
    // Each edge is converted on its own, so controls that meet in dialog units meet in pixels.
    QRect Rect(int x, int y, int cx, int cy) const
    {
        return QRect(QPoint(X(x), Y(y)), QPoint(X(x + cx) - 1, Y(y + cy) - 1));
    }

private:
    static int Scale(int v, int mul, int div)  // rounded like MulDiv
    {
        const long long p = static_cast<long long>(v) * mul;
        return static_cast<int>(p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div));
    }
    int m_baseX = 1;
    int m_baseY = 1;
};

// "&&" shows one "&"; a single "&" only marks the next letter.
QString WithoutMnemonic(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The list's extended styles have no switch in Qt's tree view; grid lines are drawn here.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

constexpr const char* kControlStyle = "brevantoControlStyle";
constexpr const char* kGridLines = "gridLines";

// A list that takes the keyboard tells assistive technology of its current row, as moving to a
// row would: the list's own focus event names only the list.
class CurrentRowAnnouncer : public QObject {
public:
    explicit CurrentRowAnnouncer(QTreeWidget* tree) : QObject(tree), m_tree(tree) { tree->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_tree && event->type() == QEvent::FocusIn && QAccessible::isActive())
            QTimer::singleShot(0, this, [this] { Announce(); });
        return false;
    }

private:
    void Announce()
    {
        if (!m_tree || !m_tree->hasFocus()) return;
        const QModelIndex current = m_tree->currentIndex();
        if (!current.isValid()) return;
        // The list's children are the header's cells, then each row's cells.
        const int header = m_tree->isHeaderHidden() ? 0 : 1;
        QAccessibleEvent focus(m_tree.data(), QAccessible::Focus);
        focus.setChild((current.row() + header) * m_tree->columnCount() + current.column());
        QAccessible::updateAccessibility(&focus);
    }

    QPointer<QTreeWidget> m_tree;
};

}  // namespace

// ---- The dialog window ----------------------------------------------------------------------

namespace {

// The Qt dialog behind a CDialog: Escape and the close box go to the owner's OnCancel, which
// decides whether the dialog ends.
class DialogWidget : public QDialog {
public:
    DialogWidget(CDialog* owner, QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint),
          m_owner(owner)
    {
    }
    void reject() override
    {
        if (m_owner->IsOpen()) m_owner->ClickButton(IDCANCEL);
    }
    void accept() override
    {
        if (m_owner->IsOpen()) m_owner->ClickButton(IDOK);
    }

    // The arrow keys on a button move within its group, as in every dialog of the desktop's
    // older toolkits, so that a group of buttons without tab stops of their own can be reached
    // from the keyboard. Edit fields and lists keep their arrows.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            const bool arrow = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right;
            if (arrow && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                m_owner->MoveFocusInGroup(k == Qt::Key_Down || k == Qt::Key_Right);
                return true;  // not on to the button's own arrow handling, which walks the tab stops
            }
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    CDialog* m_owner;
};

}  // namespace

struct CDialog::Controls {
    struct Control {
        ControlDesc desc;
        QWidget* widget = nullptr;
        std::string text;  // as set, "&" included
        QWidget* buddy = nullptr;  // for a static text: what its mnemonic focuses
    };
    DialogWidget* dialog = nullptr;  // owned; deleted at teardown
    std::vector<Control> controls;   // in tab order
    std::vector<CListCtrl*> lists;   // bound by DDX_Control until the dialog closes
    bool inLoop = false;
    bool tabStopsMarked = false;  // some control of the template has WS_TABSTOP

    Control* Find(int id)
    {
        if (id == -1) return nullptr;
        for (auto& c : controls)
            if (c.desc.id == id) return &c;
        return nullptr;
    }
};

namespace {

bool TakesFocus(ControlKind kind)
{
    return kind == ControlKind::Edit || kind == ControlKind::PushButton || kind == ControlKind::DefPushButton ||
           kind == ControlKind::ListView || kind == ControlKind::RadioButton;
}

bool IsTabStop(bool tabStopsMarked, const ControlDesc& c)
{
    return TakesFocus(c.kind) && (!tabStopsMarked || (c.style & platform::WS_TABSTOP));
}

void ShowStaticText(QLabel* label, const ControlDesc& desc, const std::string& text, QWidget* buddy)
{
    const QString t = ToQt(text);
    if (desc.style & platform::SS_NOPREFIX) {
        label->setText(t);  // without a buddy a label shows "&" as it is
    } else if (buddy && t.contains(QLatin1Char('&'))) {
        label->setBuddy(buddy);
        label->setText(t);
    } else {
        label->setText(WithoutMnemonic(t));
    }
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId) { m_parent = parent; }

CDialog::~CDialog()
{
    if (m_controls) {
        for (CListCtrl* list : m_controls->lists) list->Detach();
        delete m_controls->dialog;
        m_controls.reset();
    }
    m_widget = nullptr;
}

QWidget* CDialog::CreateWidget(QWidget* parentWidget)
{
    const DialogDesc* desc = FindTemplate(m_templateId);
    if (!desc) return nullptr;

    auto controls = std::make_unique<Controls>();
    auto* dialog = new DialogWidget(this, parentWidget);
    controls->dialog = dialog;
    dialog->setWindowTitle(ToQt(desc->caption));
    // The template's font is not on this system; the application's font at the template's size
    // stands in for it, and the layout follows from its metrics.
    QFont font = QApplication::font();
    if (desc->pointSize > 0) font.setPointSize(desc->pointSize);
    dialog->setFont(font);
    const DialogUnits du(font);
    dialog->setFixedSize(du.X(desc->cx), du.Y(desc->cy));

    // A template that marks no tab stop at all: every control that can take the focus is one.
    bool anyTabStop = false;
    for (const auto& c : desc->controls)
        if (TakesFocus(c.kind) && (c.style & platform::WS_TABSTOP)) anyTabStop = true;
    controls->tabStopsMarked = anyTabStop;

    int group = 0;  // controls from one WS_GROUP control to the next share a group
    std::map<int, QButtonGroup*> radioGroups;
    for (size_t i = 0; i < desc->controls.size(); ++i) {
        const ControlDesc& c = desc->controls[i];
        if (i > 0 && (c.style & platform::WS_GROUP)) ++group;
        Controls::Control control{c, nullptr, c.text, nullptr};
        const int id = c.id;
        switch (c.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(dialog);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(((c.style & platform::SS_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
            control.widget = label;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(dialog);
            edit->setMaxLength(INT_MAX);  // no limit; the field scrolls while typing
            edit->setText(ToQt(c.text));
            control.widget = edit;
            break;
        }
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(ToQt(c.text), dialog);
            button->setDefault(c.kind == ControlKind::DefPushButton || (c.style & 0xF) == platform::BS_DEFPUSHBUTTON);
            QObject::connect(button, &QPushButton::clicked, dialog, [this, id] { ClickButton(id); });
            control.widget = button;
            break;
        }
        case ControlKind::RadioButton: {
            QAbstractButton* button = nullptr;
            if (c.style & platform::BS_PUSHLIKE) {
                auto* push = new QPushButton(ToQt(c.text), dialog);
                push->setCheckable(true);
                push->setAutoDefault(false);
                // Read as what it is: one choice of its group, not a check box.
                push->setAutoExclusive(true);
                button = push;
            } else {
                button = new QRadioButton(ToQt(c.text), dialog);
            }
            QButtonGroup*& g = radioGroups[group];
            if (!g) g = new QButtonGroup(dialog);
            g->addButton(button);
            if (id > 0)
                QObject::connect(button, &QAbstractButton::clicked, dialog,
                                 [this, id] { OnCmdMsg(static_cast<UINT>(id), nullptr); });
            control.widget = button;
            break;
        }
        case ControlKind::GroupBox:
            control.widget = new QGroupBox(ToQt(c.text), dialog);
            break;
        case ControlKind::ListView: {
            auto* list = new QTreeWidget(dialog);
            list->setRootIsDecorated(false);
            list->setItemsExpandable(false);
            list->setUniformRowHeights(true);
            list->setColumnCount(0);
            list->header()->setStretchLastSection(false);
            list->header()->setSectionsMovable(false);
            list->setProperty(kControlStyle, static_cast<qulonglong>(c.style));
            new CurrentRowAnnouncer(list);
            control.widget = list;
            break;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(dialog);
            QImage image;
            if (platform::LoadImageResource(c.text.c_str(), &image) ||
                platform::LoadImageResource("IDR_MAINFRAME", &image)) {
                // An icon control takes the icon's own size, whatever the template says.
                const qreal ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
                QPixmap pixmap = QPixmap::fromImage(image).scaled(QSize(32, 32) * ratio, Qt::KeepAspectRatio,
                                                                  Qt::SmoothTransformation);
                pixmap.setDevicePixelRatio(ratio);
                label->setPixmap(pixmap);
            }
            control.widget = label;
            break;
        }
        }
        QRect r = du.Rect(c.x, c.y, c.cx, c.cy);
        if (c.kind == ControlKind::Icon) r.setSize(QSize(32, 32));
        control.widget->setGeometry(r);
        if (TakesFocus(c.kind))
            control.widget->setFocusPolicy(IsTabStop(controls->tabStopsMarked, c) ? Qt::StrongFocus : Qt::ClickFocus);
        if (c.kind == ControlKind::PushButton || c.kind == ControlKind::DefPushButton || c.kind == ControlKind::RadioButton)
            control.widget->installEventFilter(dialog);
        controls->controls.push_back(std::move(control));
    }

    // A static text's mnemonic focuses the next control that can take the focus.
    auto& list = controls->controls;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].desc.kind != ControlKind::Static) continue;
        for (size_t j = i + 1; j < list.size() && !list[i].buddy; ++j)
            if (TakesFocus(list[j].desc.kind)) list[i].buddy = list[j].widget;
        ShowStaticText(static_cast<QLabel*>(list[i].widget), list[i].desc, list[i].text, list[i].buddy);
    }

    m_controls = std::move(controls);
    m_widget = dialog;
    return dialog;
}

int CDialog::DoModal()
{
    if (m_open) return -1;
    AfxCancelMouseHolder();
    QWidget* parentWidget = m_parent ? m_parent->GetWidget() : nullptr;
    if (!parentWidget) {
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd) parentWidget = app->m_pMainWnd->GetWidget();
    }
    if (parentWidget) parentWidget = parentWidget->window();  // centred over, and modal to, its window
    if (!CreateWidget(parentWidget)) return -1;

    m_open = true;
    m_result = IDCANCEL;
    const bool initFocus = OnInitDialog();
    // A list that no text labels reads the dialog's caption, as OnInitDialog has set it.
    for (auto& c : m_controls->controls) {
        auto* tree = qobject_cast<QTreeWidget*>(c.widget);
        const auto labels = [tree](const auto& other) { return other.buddy == tree; };
        if (tree && std::none_of(m_controls->controls.begin(), m_controls->controls.end(), labels))
            tree->setAccessibleName(m_controls->dialog->windowTitle());
    }
    if (initFocus) {
        for (auto& c : m_controls->controls) {
            if (IsTabStop(m_controls->tabStopsMarked, c.desc) && c.widget->isEnabled()) {
                c.widget->setFocus(Qt::TabFocusReason);
                if (auto* edit = qobject_cast<QLineEdit*>(c.widget)) edit->selectAll();
                break;
            }
        }
    }
    // OnInitDialog may already have ended the dialog.
    if (m_open && !platform::ScriptDialog(*this)) {
        m_controls->inLoop = true;
        m_controls->dialog->exec();
        m_controls->inLoop = false;
    }
    m_open = false;

    for (CListCtrl* list : m_controls->lists) list->Detach();
    delete m_controls->dialog;
    m_controls.reset();
    m_widget = nullptr;
    platform::ActivateAfterModal(parentWidget);
    return m_result;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    if (!m_controls) return FALSE;
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    if (!m_open) return;
    m_open = false;
    if (m_controls && m_controls->inLoop) m_controls->dialog->done(result);
}

void CDialog::SetDlgItemText(int id, const std::string& text)
{
    if (!m_controls) return;
    Controls::Control* c = m_controls->Find(id);
    if (!c) return;
    c->text = text;
    if (auto* edit = qobject_cast<QLineEdit*>(c->widget)) {
        edit->setText(ToQt(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(c->widget)) {
        button->setText(ToQt(text));
    } else if (auto* box = qobject_cast<QGroupBox*>(c->widget)) {
        box->setTitle(ToQt(text));
    } else if (auto* label = qobject_cast<QLabel*>(c->widget); label && c->desc.kind == ControlKind::Static) {
        ShowStaticText(label, c->desc, text, c->buddy);
    }
}

std::string CDialog::GetDlgItemText(int id) const
{
    if (!m_controls) return {};
    Controls::Control* c = m_controls->Find(id);
    if (!c) return {};
    if (auto* edit = qobject_cast<QLineEdit*>(c->widget)) return FromQt(edit->text());
    return c->text;
}

void CDialog::ClickButton(int id)
{
    // A radio button is pressed in as the mouse would press it: it becomes the group's choice,
    // and its command follows from the click.
    Controls::Control* c = m_controls ? m_controls->Find(id) : nullptr;
    if (c && c->desc.kind == ControlKind::RadioButton) {
        static_cast<QAbstractButton*>(c->widget)->click();
        return;
    }
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    else if (id > 0)
        OnCmdMsg(static_cast<UINT>(id), nullptr);
}

bool CDialog::MoveFocusInGroup(bool forward)
{
    if (!m_controls) return false;
    auto& list = m_controls->controls;
    const QWidget* focused = m_controls->dialog->focusWidget();
    size_t at = 0;
    while (at < list.size() && list[at].widget != focused) ++at;
    if (at == list.size()) return false;
    // The group runs from the control that starts it (WS_GROUP, or the first) to the next start.
    size_t first = at;
    while (first > 0 && !(list[first].desc.style & platform::WS_GROUP)) --first;
    size_t end = at + 1;
    while (end < list.size() && !(list[end].desc.style & platform::WS_GROUP)) ++end;
    const size_t size = end - first;
    for (size_t step = 1; step < size; ++step) {
        const size_t i = first + (at - first + (forward ? step : size - step)) % size;
        Controls::Control& c = list[i];
        if (!TakesFocus(c.desc.kind) || !c.widget->isEnabled() || !c.widget->isVisible()) continue;
        c.widget->setFocus(Qt::TabFocusReason);
        if (c.desc.kind == ControlKind::RadioButton && (c.desc.style & 0xF) == platform::BS_AUTORADIOBUTTON)
            ClickButton(c.desc.id);
        return true;
    }
    return false;
}

std::vector<std::string> CDialog::ShownTexts() const
{
    if (!m_controls) return {};
    std::vector<std::string> texts{FromQt(m_controls->dialog->windowTitle())};
    for (const auto& c : m_controls->controls)
        if (c.desc.kind == ControlKind::Static) texts.push_back(c.text);
    return texts;
}

void platform::testing::AddDialogTemplate(const DialogDesc& desc)
{
    for (auto& d : TestTemplates()) {
        if (d.id == desc.id) {
            d = desc;
            return;
        }
    }
    TestTemplates().push_back(desc);
}

// ---- Data exchange ------------------------------------------------------------------------------

void DDX_Text(CDataExchange* dx, int controlId, std::string& value)
{
    CDialog* dlg = dx->m_pDlgWnd;
    if (!dlg->m_controls || !dlg->m_controls->Find(controlId)) return;
    if (dx->m_bSaveAndValidate)
        value = dlg->GetDlgItemText(controlId);
    else
        dlg->SetDlgItemText(controlId, value);
}

void DDX_Radio(CDataExchange* dx, int firstControlId, int& value)
{
    CDialog* dlg = dx->m_pDlgWnd;
    if (!dlg->m_controls) return;
    auto& controls = dlg->m_controls->controls;
    size_t first = 0;
    while (first < controls.size() && controls[first].desc.id != firstControlId) ++first;
    // The group runs from the first button to the next control that starts a group.
    std::vector<QAbstractButton*> buttons;
    for (size_t i = first; i < controls.size() && controls[i].desc.kind == ControlKind::RadioButton; ++i) {
        if (i > first && (controls[i].desc.style & platform::WS_GROUP)) break;
        buttons.push_back(static_cast<QAbstractButton*>(controls[i].widget));
    }
    if (buttons.empty()) return;
    if (dx->m_bSaveAndValidate) {
        value = -1;
        for (size_t k = 0; k < buttons.size(); ++k)
            if (buttons[k]->isChecked()) value = static_cast<int>(k);
        return;
    }
    // An exclusive group keeps one button checked; a value outside the group checks none.
    QButtonGroup* group = buttons.front()->group();
    const bool exclusive = group && group->exclusive();
    if (group) group->setExclusive(false);
    for (size_t k = 0; k < buttons.size(); ++k) buttons[k]->setChecked(static_cast<int>(k) == value);
    if (group) group->setExclusive(exclusive);
}

void DDX_Control(CDataExchange* dx, int controlId, CListCtrl& control)
{
    CDialog* dlg = dx->m_pDlgWnd;
    if (!dlg->m_controls) return;
    CDialog::Controls::Control* c = dlg->m_controls->Find(controlId);
    if (!c || !qobject_cast<QTreeWidget*>(c->widget)) return;
    auto& lists = dlg->m_controls->lists;
    if (std::find(lists.begin(), lists.end(), &control) != lists.end()) return;  // bound already
    control.Attach(c->widget);
    lists.push_back(&control);
}

// ---- The list control ------------------------------------------------------------------------

struct CListCtrl::Model {
    struct Column {
        std::string heading;
        int format = LVCFMT_LEFT;
        int width = 0;
    };
    struct Row {
        std::vector<std::string> texts;
        UINT state = 0;
    };
    std::vector<Column> columns;
    std::vector<Row> rows;
    QPointer<QTreeWidget> widget;
    QMetaObject::Connection selectionWatch;
    bool syncing = false;

    int TextColumns() const { return std::max<int>(1, static_cast<int>(columns.size())); }

    void ShowColumns()
    {
        if (!widget) return;
        widget->setColumnCount(static_cast<int>(columns.size()));
        QStringList headings;
        for (const auto& c : columns) headings << ToQt(c.heading);
        widget->setHeaderLabels(headings);
        for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
            widget->setColumnWidth(i, columns[i].width);
            widget->headerItem()->setTextAlignment(i, Alignment(columns[i].format));
            // Spaces that pad a heading out on the screen are not read out.
            widget->headerItem()->setData(i, Qt::AccessibleTextRole, headings[i].trimmed());
        }
    }
    static Qt::Alignment Alignment(int format)
    {
        switch (format & 3) {
        case 1: return Qt::AlignRight | Qt::AlignVCenter;
        case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
        }
    }
    QTreeWidgetItem* MakeItem(const Row& row) const
    {
        auto* item = new QTreeWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        for (int i = 0; i < static_cast<int>(row.texts.size()); ++i) {
            item->setText(i, ToQt(row.texts[i]));
            if (i < static_cast<int>(columns.size())) item->setTextAlignment(i, Alignment(columns[i].format));
        }
        return item;
    }
    void ShowRows()
    {
        if (!widget) return;
        syncing = true;
        widget->clear();
        for (const auto& row : rows) widget->addTopLevelItem(MakeItem(row));
        syncing = false;
        ShowSelection();
    }
    void ShowSelection()
    {
        if (!widget || !widget->selectionModel()) return;
        syncing = true;
        QItemSelectionModel* sel = widget->selectionModel();
        sel->clearSelection();
        const bool fullRow = widget->selectionBehavior() == QAbstractItemView::SelectRows;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            if (!(rows[i].state & LVIS_SELECTED)) continue;
            const QModelIndex index = widget->model()->index(i, 0);
            sel->select(index, fullRow ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                       : QItemSelectionModel::Select);
            sel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
        syncing = false;
    }
    // A row the user selects is selected in the model too.
    void ReadSelection()
    {
        if (syncing || !widget) return;
        for (int i = 0; i < static_cast<int>(rows.size()) && i < widget->topLevelItemCount(); ++i) {
            if (widget->topLevelItem(i)->isSelected())
                rows[i].state |= LVIS_SELECTED;
            else
                rows[i].state &= ~LVIS_SELECTED;
        }
    }
};

CListCtrl::CListCtrl() : m_model(std::make_unique<Model>()) {}

CListCtrl::~CListCtrl() { Detach(); }

namespace {

void ShowStyles(QTreeWidget* w, DWORD style, DWORD exStyle)
{
    if (!w) return;
    // Always a report view: the program shows no other.
    w->setHeaderHidden(false);
    w->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                : QAbstractItemView::ExtendedSelection);
    const bool fullRow = (exStyle & LVS_EX_FULLROWSELECT) != 0;
    w->setSelectionBehavior(fullRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    w->setAllColumnsShowFocus(fullRow);
    const bool grid = (exStyle & LVS_EX_GRIDLINES) != 0;
    if (grid != w->property(kGridLines).toBool()) {
        QAbstractItemDelegate* old = w->itemDelegate();
        w->setItemDelegate(grid ? static_cast<QAbstractItemDelegate*>(new GridDelegate(w))
                                : new QStyledItemDelegate(w));
        if (old && old->parent() == w) old->deleteLater();
        w->setProperty(kGridLines, grid);
    }
    // The selection stays visible while the list does not have the focus.
    QPalette palette = w->palette();
    const QPalette base = QApplication::palette(w);
    if (style & LVS_SHOWSELALWAYS) {
        palette.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         base.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        palette.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Inactive, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         base.color(QPalette::Inactive, QPalette::HighlightedText));
    }
    w->setPalette(palette);
    // LVS_EDITLABELS: the program handles no label edit, and an edit nobody takes is dropped,
    // so labels are not made editable.
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

}  // namespace

void CListCtrl::ModifyStyle(DWORD remove, DWORD add)
{
    m_style = (m_style & ~remove) | add;
    ShowStyles(m_model->widget, m_style, m_exStyle);
    m_model->ShowSelection();
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle)
{
    const DWORD old = m_exStyle;
    m_exStyle = exStyle;
    ShowStyles(m_model->widget, m_style, m_exStyle);
    m_model->ShowSelection();
    return old;
}

int CListCtrl::InsertColumn(int col, const std::string& heading, int format, int width)
{
    Model& m = *m_model;
    if (col < 0) return -1;
    col = std::min<int>(col, static_cast<int>(m.columns.size()));
    if (width < 0) width = QFontMetrics(m.widget ? m.widget->font() : QApplication::font()).horizontalAdvance(ToQt(heading)) + 12;
    const bool firstColumn = m.columns.empty();
    m.columns.insert(m.columns.begin() + col, Model::Column{heading, format, width});
    // Rows keep their first text when the first column arrives; later columns shift the texts.
    if (!firstColumn)
        for (auto& row : m.rows)
            if (col < static_cast<int>(row.texts.size())) row.texts.insert(row.texts.begin() + col, std::string());
    m.ShowColumns();
    if (!firstColumn) m.ShowRows();
    return col;
}

int CListCtrl::InsertItem(int row, const std::string& text)
{
    Model& m = *m_model;
    if (row < 0) return -1;
    row = std::min<int>(row, static_cast<int>(m.rows.size()));  // past the end: appended
    Model::Row r;
    r.texts.assign(m.TextColumns(), std::string());
    r.texts[0] = text;
    m.rows.insert(m.rows.begin() + row, r);
    if (m.widget) {
        m.syncing = true;
        m.widget->insertTopLevelItem(row, m.MakeItem(m.rows[row]));
        m.syncing = false;
    }
    return row;
}

BOOL CListCtrl::SetItemText(int row, int col, const std::string& text)
{
    Model& m = *m_model;
    if (row < 0 || row >= static_cast<int>(m.rows.size()) || col < 0 || col >= m.TextColumns()) return FALSE;
    auto& texts = m.rows[row].texts;
    if (col >= static_cast<int>(texts.size())) texts.resize(col + 1);
    texts[col] = text;
    if (m.widget)
        if (QTreeWidgetItem* item = m.widget->topLevelItem(row)) item->setText(col, ToQt(text));
    return TRUE;
}

BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask)
{
    Model& m = *m_model;
    const int count = static_cast<int>(m.rows.size());
    if (row < -1 || row >= count) return FALSE;
    for (int i = 0; i < count; ++i) {
        if (row != -1 && i != row) continue;  // -1: every row
        m.rows[i].state = (m.rows[i].state & ~mask) | (state & mask);
    }
    // One selected row at most in a single-selection list: the newly selected one.
    if (row != -1 && (m_style & LVS_SINGLESEL) && (mask & state & LVIS_SELECTED))
        for (int i = 0; i < count; ++i)
            if (i != row) m.rows[i].state &= ~LVIS_SELECTED;
    if (mask & LVIS_SELECTED) m.ShowSelection();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    m_model->rows.clear();
    if (m_model->widget) {
        m_model->syncing = true;
        m_model->widget->clear();
        m_model->syncing = false;
    }
    return TRUE;
}

int CListCtrl::GetItemCount() const { return static_cast<int>(m_model->rows.size()); }
int CListCtrl::GetColumnCount() const { return static_cast<int>(m_model->columns.size()); }

std::string CListCtrl::GetItemText(int row, int col) const
{
    const auto& rows = m_model->rows;
    if (row < 0 || row >= static_cast<int>(rows.size()) || col < 0 ||
        col >= static_cast<int>(rows[row].texts.size()))
        return {};
    return rows[row].texts[col];
}

std::string CListCtrl::GetColumnHeading(int col) const
{
    const auto& cols = m_model->columns;
    return col >= 0 && col < static_cast<int>(cols.size()) ? cols[col].heading : std::string();
}

int CListCtrl::GetColumnWidth(int col) const
{
    const auto& cols = m_model->columns;
    return col >= 0 && col < static_cast<int>(cols.size()) ? cols[col].width : 0;
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    const auto& rows = m_model->rows;
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row].state & mask : 0;
}

// A list window starts empty with its template's style, as each showing of a dialog builds the
// list anew; what it held stays readable here after the window has gone.
void CListCtrl::Attach(QWidget* listWidget)
{
    Detach();
    auto* tree = qobject_cast<QTreeWidget*>(listWidget);
    if (!tree) return;
    Model& m = *m_model;
    m.columns.clear();
    m.rows.clear();
    m_style = static_cast<DWORD>(tree->property(kControlStyle).toULongLong());
    m_exStyle = 0;
    m.widget = tree;
    m.selectionWatch = QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, [this] { m_model->ReadSelection(); });
    ShowStyles(tree, m_style, m_exStyle);
    m.ShowColumns();
    m.ShowRows();
}

void CListCtrl::Detach()
{
    QObject::disconnect(m_model->selectionWatch);
    m_model->widget = nullptr;
}
