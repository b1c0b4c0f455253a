/*
 * Builds the main window as nested splitters: the asset list above the details, the preview above
 * the annotations, and the thumbnails beside the full-size view. Each Build method creates a pane
 * under a splitter that must already exist, and its caller then splits that splitter between two
 * finished panes. Menus and events come last, because binding reads the pointers set while
 * building. Events go to virtual handlers, so a derived class gets them by overriding. The
 * destructor goes through the same list of control bindings to undo them.
 */
#include "gui/organizer_frame_gui.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

// The extern declaration in the header gives this const external linkage. It is filled in during
// static initialisation, so other static objects should not count on it.
const wxString MAKER_HOST = "brindlemark.example";

namespace {
// Gives `window` its sizer, lays it out and fits the sizer to it.
void SetAndFit(wxWindow* window, wxSizer* sizer) {
    // The window owns the sizer from here on and deletes it. Callers add the content first, so
    // that the fit takes it into account.
    window->SetSizer(sizer);
    window->Layout();
    sizer->Fit(window);
}

wxStaticText* MakeLabel(wxWindow* parent, const wxString& text) {
    wxStaticText* label = new wxStaticText(parent, wxID_ANY, text);
    // A negative width turns wrapping off, so a label breaks only at line breaks in its text.
    label->Wrap(-1);
    return label;
}
}  // namespace

OrganizerFrameGui::OrganizerFrameGui(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);

    m_mainSplitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxSP_3D | wxSP_LIVE_UPDATE | wxSP_NO_XP_THEME);
    // A change in height is shared equally: 100 pixels more give each pane 50.
    m_mainSplitter->SetSashGravity(0.5);
    // With a minimum of 0, dragging the sash to an edge would remove a pane and unsplit the
    // window.
    m_mainSplitter->SetMinimumPaneSize(1);
    BuildListPane();
    BuildDetailPane();
    // A positive position is measured from the top, so the list pane gets 125 pixels.
    m_mainSplitter->SplitHorizontally(m_listPane, m_detailPane, MAIN_SASH);
    // The 5 is a border width, which counts only together with a side flag such as wxALL or
    // wxLEFT. The same goes for the other Add calls without one.
    frameSizer->Add(m_mainSplitter, 1, wxEXPAND, 5);

    m_creditText = MakeLabel(this, "Brindlemark asset catalogue by " + MAKER_HOST + "       ");
    frameSizer->Add(m_creditText, 0, wxALIGN_RIGHT, 5);

    // The frame is laid out but not fitted, unlike the panels: Fit would replace the size passed
    // to the constructor with that of the content.
    SetSizer(frameSizer);
    Layout();
    // The splitters were split before they had a size; once they have one,
    // their panes get sizes from the sashes, so that the first allocation on
    // screen gives no pane a negative height. The sashes are placed again
    // once the window is shown.
    m_mainSplitter->SetSashPosition(MAIN_SASH);
    m_detailSplitter->SetSashPosition(DETAIL_SASH);
    m_previewSplitter->SetSashPosition(PREVIEW_SASH);

    BuildMenus();
    BindMenusAndClose();
    // Needs every control to exist. Until a derived constructor takes over, virtual calls still
    // end in this class's own handlers.
    WireControls(true);
}

// Stacks a header row at its natural height over the list, which takes all the remaining space.
void OrganizerFrameGui::BuildListPane() {
    m_listPane =
        new wxPanel(m_mainSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* paneSizer = new wxBoxSizer(wxVERTICAL);

    m_listPanel =
        new wxPanel(m_listPane, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* panelSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* headerRow = new wxBoxSizer(wxHORIZONTAL);
    m_assetsLabel = MakeLabel(m_listPanel, "Assets");
    headerRow->Add(m_assetsLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    // Starts empty, and nothing in this class fills it.
    m_assetCountText = MakeLabel(m_listPanel, wxEmptyString);
    headerRow->Add(m_assetCountText, 0, wxALIGN_CENTER_VERTICAL, 5);
    // This stretching spacer takes the spare width and so pushes the filter controls to the right
    // edge.
    headerRow->Add(0, 0, 1, wxEXPAND, 5);
    m_filterLabel = MakeLabel(m_listPanel, "Filter");
    headerRow->Add(m_filterLabel, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5);
    // The -1 leaves the height to the control's default.
    m_filterText =
        new wxTextCtrl(m_listPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(300, -1), 0);
    headerRow->Add(m_filterText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_filterButton =
        new wxButton(m_listPanel, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // Disabled at the start; this class never enables it, though its click is bound.
    m_filterButton->Enable(false);
    headerRow->Add(m_filterButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    panelSizer->Add(headerRow, 0, wxEXPAND, 5);

    // With wxLC_SINGLE_SEL at most one row is selected at a time.
    m_assetList = new VirtualListCtrl(m_listPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES);
    panelSizer->Add(m_assetList, 1, wxEXPAND | wxALL, 5);

    SetAndFit(m_listPanel, panelSizer);
    paneSizer->Add(m_listPanel, 1, wxEXPAND, 5);
    SetAndFit(m_listPane, paneSizer);
}

void OrganizerFrameGui::BuildDetailPane() {
    m_detailPane =
        new wxPanel(m_mainSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* paneSizer = new wxBoxSizer(wxVERTICAL);

    // Without wxSP_LIVE_UPDATE, the panes are resized when a drag of the sash ends rather than
    // during it, unless the platform forces live updates.
    m_detailSplitter = new wxSplitterWindow(m_detailPane, wxID_ANY, wxDefaultPosition,
                                            wxDefaultSize, wxSP_3D | wxSP_NO_XP_THEME);
    m_detailSplitter->SetSashGravity(0.5);
    m_detailSplitter->SetMinimumPaneSize(1);
    // Both methods use m_detailSplitter as the parent of their pane, so it has to be created
    // before them and can be split only after them.
    BuildPreviewPane();
    BuildAnnotationPane();
    m_detailSplitter->SplitHorizontally(m_previewPane, m_annotationPane, DETAIL_SASH);
    paneSizer->Add(m_detailSplitter, 1, wxEXPAND, 5);

    SetAndFit(m_detailPane, paneSizer);
}

void OrganizerFrameGui::BuildPreviewPane() {
    m_previewPane =
        new wxPanel(m_detailSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* paneSizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* previewRow = new wxBoxSizer(wxHORIZONTAL);
    m_previewLabel = MakeLabel(m_previewPane, "Preview");
    previewRow->Add(m_previewLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_playButton = new wxButton(m_previewPane, wxID_ANY, "Play", wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT);
    previewRow->Add(m_playButton, 0, wxLEFT | wxRIGHT, 5);
    m_stopButton = new wxButton(m_previewPane, wxID_ANY, "Stop", wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT);
    previewRow->Add(m_stopButton, 0, wxRIGHT, 5);
    paneSizer->Add(previewRow, 0, 0, 5);

    // The sash gravity stays at its default of 0, so extra width goes to the full-size pane and
    // the thumbnail pane keeps its own.
    m_previewSplitter = new wxSplitterWindow(m_previewPane, wxID_ANY, wxDefaultPosition,
                                             wxDefaultSize, wxSP_3D | wxSP_NO_XP_THEME);

    m_thumbPane =
        new wxPanel(m_previewSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* thumbPaneSizer = new wxBoxSizer(wxVERTICAL);
    m_thumbPanel = new wxPanel(m_thumbPane, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    // The panel gets an empty sizer: content added to it later can be laid out without setting one
    // first.
    SetAndFit(m_thumbPanel, new wxBoxSizer(wxVERTICAL));
    thumbPaneSizer->Add(m_thumbPanel, 1, wxEXPAND, 5);
    SetAndFit(m_thumbPane, thumbPaneSizer);

    m_fullPane =
        new wxPanel(m_previewSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* fullPaneSizer = new wxBoxSizer(wxVERTICAL);
    m_fullScroll = new wxScrolledWindow(m_fullPane, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxHSCROLL | wxVSCROLL);
    // The rates are pixels per scroll step, and a rate of 0 would turn scrolling off in that
    // direction. Content 1000 pixels wide makes 200 steps.
    m_fullScroll->SetScrollRate(5, 5);
    wxBoxSizer* scrollSizer = new wxBoxSizer(wxVERTICAL);
    m_fullPanel = new wxPanel(m_fullScroll, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    SetAndFit(m_fullPanel, new wxBoxSizer(wxVERTICAL));
    scrollSizer->Add(m_fullPanel, 1, wxEXPAND, 5);
    // A scrolled window applies its sizer to its virtual size, so m_fullPanel may be larger than
    // the visible part and is then scrolled.
    SetAndFit(m_fullScroll, scrollSizer);
    fullPaneSizer->Add(m_fullScroll, 1, wxEXPAND, 5);
    SetAndFit(m_fullPane, fullPaneSizer);

    // The sash position is the width of the left pane, here the thumbnails.
    m_previewSplitter->SplitVertically(m_thumbPane, m_fullPane, PREVIEW_SASH);
    paneSizer->Add(m_previewSplitter, 1, wxEXPAND, 5);

    SetAndFit(m_previewPane, paneSizer);
}

void OrganizerFrameGui::BuildAnnotationPane() {
    m_annotationPane =
        new wxPanel(m_detailSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* paneSizer = new wxBoxSizer(wxVERTICAL);

    m_ratingPanel =
        new wxPanel(m_annotationPane, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* ratingSizer = new wxBoxSizer(wxVERTICAL);
    // The index of a choice equals its number of stars: selection 3 is "***" and 0 is unrated.
    // Reordering the list would break that match.
    const wxString ratingChoices[] = {"Unrated", "*", "**", "***", "****", "*****"};
    // With wxRA_SPECIFY_ROWS the 1 is the number of rows, so the choices stand side by side.
    m_ratingRadio =
        new wxRadioBox(m_ratingPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                       WXSIZEOF(ratingChoices), ratingChoices, 1, wxRA_SPECIFY_ROWS);
    m_ratingRadio->SetSelection(0);
    // The font is set before the panel is fitted, so that the fit measures the labels in it.
    m_ratingRadio->SetFont(
        wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial"));
    ratingSizer->Add(m_ratingRadio, 0, wxEXPAND, 5);
    SetAndFit(m_ratingPanel, ratingSizer);
    paneSizer->Add(m_ratingPanel, 0, wxALIGN_CENTER_HORIZONTAL, 5);

    // The static box is created before the controls it encloses, which are its siblings and not
    // its children; made after them, it could lie over them.
    wxStaticBoxSizer* tagsBox = new wxStaticBoxSizer(
        new wxStaticBox(m_annotationPane, wxID_ANY,
                        "Tags (first one determines target folder, separators: space  ','  ';')"),
        wxHORIZONTAL);
    m_tagsText = new wxTextCtrl(m_annotationPane, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, 0);
    tagsBox->Add(m_tagsText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_addTagButton = new wxButton(m_annotationPane, wxID_ANY, "+=", wxDefaultPosition,
                                  wxDefaultSize, wxBU_EXACTFIT);
    // This button and the choice beside it start disabled, and nothing in this class enables them
    // or binds their events.
    m_addTagButton->Enable(false);
    tagsBox->Add(m_addTagButton, 0, wxALIGN_CENTER_VERTICAL, 5);
    m_tagsChoice = new wxChoice(m_annotationPane, wxID_ANY);
    m_tagsChoice->Enable(false);
    tagsBox->Add(m_tagsChoice, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    paneSizer->Add(tagsBox, 0, wxEXPAND, 5);

    m_notesLabel = MakeLabel(m_annotationPane, "Notes for the asset");
    paneSizer->Add(m_notesLabel, 0, wxLEFT | wxRIGHT, 5);
    m_notesText = new wxTextCtrl(m_annotationPane, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, wxTE_MULTILINE);
    // Only the notes field has a proportion, so it takes all the height that the rating, the tags
    // and the label leave.
    paneSizer->Add(m_notesText, 1, wxEXPAND | wxALL, 5);

    SetAndFit(m_annotationPane, paneSizer);
}

void OrganizerFrameGui::BuildMenus() {
    // wxID_ANY gives each item a generated id of its own, which BindMenusAndClose reads back to
    // tell the items apart. The menu owns the item, and the returned pointer only refers to it.
    auto addItem = [](wxMenu* menu, const wxString& label) {
        wxMenuItem* item = new wxMenuItem(menu, wxID_ANY, label, wxEmptyString, wxITEM_NORMAL);
        menu->Append(item);
        return item;
    };
    m_menubar = new wxMenuBar(0);

    m_fileMenu = new wxMenu();
    m_forceSaveItem = addItem(m_fileMenu, "Force Save");
    m_saveAsItem = addItem(m_fileMenu, "Save as");
    m_loadItem = addItem(m_fileMenu, "Load");
    m_fileMenu->AppendSeparator();
    m_refreshItem = addItem(m_fileMenu, "Refresh asset list");
    m_menubar->Append(m_fileMenu, "File");

    m_exportMenu = new wxMenu();
    m_exportNowItem = addItem(m_exportMenu, "Export now");
    m_exportConfigureItem = addItem(m_exportMenu, "Configure...");
    m_menubar->Append(m_exportMenu, "Export");

    m_prioritiesMenu = new wxMenu();
    m_configurePrioritiesItem = addItem(m_prioritiesMenu, "Configure...");
    m_menubar->Append(m_prioritiesMenu, "Priorities");

    m_helpMenu = new wxMenu();
    m_helpWikiItem = addItem(m_helpMenu, "Help Wiki");
    m_visitSiteItem = addItem(m_helpMenu, "Visit " + MAKER_HOST);
    m_menubar->Append(m_helpMenu, "Help");

    // The frame takes over the menu bar, and with it the menus and their items.
    SetMenuBar(m_menubar);
}

void OrganizerFrameGui::BindMenusAndClose() {
    Bind(wxEVT_CLOSE_WINDOW, &OrganizerFrameGui::OnClose, this);
    // A pointer to a virtual method is resolved at the call, so these entries reach the overrides
    // of a derived class. A new menu item needs a line here as well as one in BuildMenus.
    const std::pair<wxMenuItem*, void (OrganizerFrameGui::*)(wxCommandEvent&)> menus[] = {
        {m_forceSaveItem, &OrganizerFrameGui::OnForceSave},
        {m_saveAsItem, &OrganizerFrameGui::OnSaveAs},
        {m_loadItem, &OrganizerFrameGui::OnLoad},
        {m_refreshItem, &OrganizerFrameGui::OnRefreshAssets},
        {m_exportNowItem, &OrganizerFrameGui::OnExportNow},
        {m_exportConfigureItem, &OrganizerFrameGui::OnExportConfigure},
        {m_configurePrioritiesItem, &OrganizerFrameGui::OnConfigurePriorities},
        {m_helpWikiItem, &OrganizerFrameGui::OnHelpWiki},
        {m_visitSiteItem, &OrganizerFrameGui::OnVisitSite}};
    // All items send the same event type to the frame, so the id picks the handler. These bindings
    // need no unbinding, since the frame is both their source and their target.
    for (const auto& [item, handler] : menus) Bind(wxEVT_MENU, handler, this, item->GetId());
}

// One list serves both directions, so a control added here is also unbound by the destructor.
// Unbind finds a binding only by the same type, handler and target.
void OrganizerFrameGui::WireControls(bool bind) {
    // The controls outlive this part of the window while it is destroyed, so
    // the destructor unbinds what they would otherwise still send here.
    const auto wire = [this, bind](wxEvtHandler* control, const auto& type, auto handler) {
        if (bind) {
            control->Bind(type, handler, this);
        } else {
            // Unbind returns false when nothing matches, which is what happens for a splitter
            // whose idle handler has already removed itself.
            control->Unbind(type, handler, this);
        }
    };
    wire(m_filterText, wxEVT_TEXT, &OrganizerFrameGui::OnFilterChanged);
    wire(m_filterButton, wxEVT_BUTTON, &OrganizerFrameGui::OnFilterButton);
    wire(m_assetList, wxEVT_LIST_BEGIN_DRAG, &OrganizerFrameGui::OnAssetBeginDrag);
    wire(m_assetList, wxEVT_LIST_COL_CLICK, &OrganizerFrameGui::OnAssetColumnClick);
    wire(m_assetList, wxEVT_LIST_ITEM_DESELECTED, &OrganizerFrameGui::OnAssetDeselected);
    wire(m_assetList, wxEVT_LIST_ITEM_RIGHT_CLICK, &OrganizerFrameGui::OnAssetRightClick);
    wire(m_assetList, wxEVT_LIST_ITEM_SELECTED, &OrganizerFrameGui::OnAssetSelected);
    wire(m_playButton, wxEVT_BUTTON, &OrganizerFrameGui::OnPlay);
    wire(m_stopButton, wxEVT_BUTTON, &OrganizerFrameGui::OnStop);
    wire(m_ratingRadio, wxEVT_RADIOBOX, &OrganizerFrameGui::OnRatingChanged);
    // SetValue raises wxEVT_TEXT as typing does, so a program filling these fields that way
    // reaches the handlers; ChangeValue does not.
    wire(m_tagsText, wxEVT_TEXT, &OrganizerFrameGui::OnTagsChanged);
    wire(m_notesText, wxEVT_TEXT, &OrganizerFrameGui::OnNotesChanged);
    // Each splitter's sash is placed once it is on screen; the handler then unbinds itself.
    wire(m_mainSplitter, wxEVT_IDLE, &OrganizerFrameGui::OnMainSplitterIdle);
    wire(m_detailSplitter, wxEVT_IDLE, &OrganizerFrameGui::OnDetailSplitterIdle);
    wire(m_previewSplitter, wxEVT_IDLE, &OrganizerFrameGui::OnPreviewSplitterIdle);
}

OrganizerFrameGui::~OrganizerFrameGui() {
    // The control pointers are still good here, because the wxFrame destructor deletes the
    // children only after this body.
    WireControls(false);
}

void OrganizerFrameGui::OnMainSplitterIdle(wxIdleEvent&) {
    // True only when the splitter and all its parents are shown. Until then the handler stays
    // bound and tries again at the next idle event.
    if (!m_mainSplitter->IsShownOnScreen()) return;
    m_mainSplitter->SetSashPosition(MAIN_SASH);
    // Without this, each later idle event would put back a sash that the user has dragged.
    m_mainSplitter->Unbind(wxEVT_IDLE, &OrganizerFrameGui::OnMainSplitterIdle, this);
}

void OrganizerFrameGui::OnDetailSplitterIdle(wxIdleEvent&) {
    // Each splitter checks for itself, so one that appears later than the others still gets its
    // position.
    if (!m_detailSplitter->IsShownOnScreen()) return;
    m_detailSplitter->SetSashPosition(DETAIL_SASH);
    m_detailSplitter->Unbind(wxEVT_IDLE, &OrganizerFrameGui::OnDetailSplitterIdle, this);
}

void OrganizerFrameGui::OnPreviewSplitterIdle(wxIdleEvent&) {
    if (!m_previewSplitter->IsShownOnScreen()) return;
    m_previewSplitter->SetSashPosition(PREVIEW_SASH);
    // Passes the same handler and target as WireControls did, or the binding would remain.
    m_previewSplitter->Unbind(wxEVT_IDLE, &OrganizerFrameGui::OnPreviewSplitterIdle, this);
}
