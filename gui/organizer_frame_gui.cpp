#include "gui/organizer_frame_gui.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

const wxString kMakerHost = "brindlemark.example";

namespace {
// Gives `window` its sizer, lays it out and fits the sizer to it.
void SetAndFit(wxWindow* window, wxSizer* sizer) {
    window->SetSizer(sizer);
    window->Layout();
    sizer->Fit(window);
}

wxStaticText* MakeLabel(wxWindow* parent, const wxString& text) {
    wxStaticText* label = new wxStaticText(parent, wxID_ANY, text);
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
    m_mainSplitter->SetSashGravity(0.5);
    m_mainSplitter->SetMinimumPaneSize(1);
    m_mainSplitter->Connect(wxEVT_IDLE, wxIdleEventHandler(OrganizerFrameGui::OnMainSplitterIdle),
                            nullptr, this);
    BuildListPane();
    BuildDetailPane();
    m_mainSplitter->SplitHorizontally(m_listPane, m_detailPane, kMainSash);
    frameSizer->Add(m_mainSplitter, 1, wxEXPAND, 5);

    m_creditText = MakeLabel(this, "Brindlemark asset catalogue by " + kMakerHost + "       ");
    frameSizer->Add(m_creditText, 0, wxALIGN_RIGHT, 5);

    SetSizer(frameSizer);
    Layout();

    BuildMenus();
    ConnectHandlers();
}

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
    m_assetCountText = MakeLabel(m_listPanel, wxEmptyString);
    headerRow->Add(m_assetCountText, 0, wxALIGN_CENTER_VERTICAL, 5);
    headerRow->Add(0, 0, 1, wxEXPAND, 5);
    m_filterLabel = MakeLabel(m_listPanel, "Filter");
    headerRow->Add(m_filterLabel, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5);
    m_filterText =
        new wxTextCtrl(m_listPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(300, -1), 0);
    headerRow->Add(m_filterText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_filterButton =
        new wxButton(m_listPanel, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_filterButton->Enable(false);
    headerRow->Add(m_filterButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    panelSizer->Add(headerRow, 0, wxEXPAND, 5);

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

    m_detailSplitter = new wxSplitterWindow(m_detailPane, wxID_ANY, wxDefaultPosition,
                                            wxDefaultSize, wxSP_3D | wxSP_NO_XP_THEME);
    m_detailSplitter->SetSashGravity(0.5);
    m_detailSplitter->SetMinimumPaneSize(1);
    m_detailSplitter->Connect(
        wxEVT_IDLE, wxIdleEventHandler(OrganizerFrameGui::OnDetailSplitterIdle), nullptr, this);
    BuildPreviewPane();
    BuildAnnotationPane();
    m_detailSplitter->SplitHorizontally(m_previewPane, m_annotationPane, kDetailSash);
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

    m_previewSplitter = new wxSplitterWindow(m_previewPane, wxID_ANY, wxDefaultPosition,
                                             wxDefaultSize, wxSP_3D | wxSP_NO_XP_THEME);
    m_previewSplitter->Connect(
        wxEVT_IDLE, wxIdleEventHandler(OrganizerFrameGui::OnPreviewSplitterIdle), nullptr, this);

    m_thumbPane =
        new wxPanel(m_previewSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* thumbPaneSizer = new wxBoxSizer(wxVERTICAL);
    m_thumbPanel = new wxPanel(m_thumbPane, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    SetAndFit(m_thumbPanel, new wxBoxSizer(wxVERTICAL));
    thumbPaneSizer->Add(m_thumbPanel, 1, wxEXPAND, 5);
    SetAndFit(m_thumbPane, thumbPaneSizer);

    m_fullPane =
        new wxPanel(m_previewSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    wxBoxSizer* fullPaneSizer = new wxBoxSizer(wxVERTICAL);
    m_fullScroll = new wxScrolledWindow(m_fullPane, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxHSCROLL | wxVSCROLL);
    m_fullScroll->SetScrollRate(5, 5);
    wxBoxSizer* scrollSizer = new wxBoxSizer(wxVERTICAL);
    m_fullPanel = new wxPanel(m_fullScroll, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    SetAndFit(m_fullPanel, new wxBoxSizer(wxVERTICAL));
    scrollSizer->Add(m_fullPanel, 1, wxEXPAND, 5);
    SetAndFit(m_fullScroll, scrollSizer);
    fullPaneSizer->Add(m_fullScroll, 1, wxEXPAND, 5);
    SetAndFit(m_fullPane, fullPaneSizer);

    m_previewSplitter->SplitVertically(m_thumbPane, m_fullPane, kPreviewSash);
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
    const wxString ratingChoices[] = {"Unrated", "*", "**", "***", "****", "*****"};
    m_ratingRadio =
        new wxRadioBox(m_ratingPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                       WXSIZEOF(ratingChoices), ratingChoices, 1, wxRA_SPECIFY_ROWS);
    m_ratingRadio->SetSelection(0);
    m_ratingRadio->SetFont(
        wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Arial"));
    ratingSizer->Add(m_ratingRadio, 0, wxEXPAND, 5);
    SetAndFit(m_ratingPanel, ratingSizer);
    paneSizer->Add(m_ratingPanel, 0, wxALIGN_CENTER_HORIZONTAL, 5);

    wxStaticBoxSizer* tagsBox = new wxStaticBoxSizer(
        new wxStaticBox(m_annotationPane, wxID_ANY,
                        "Tags (first one determines target folder, separators: space  ','  ';')"),
        wxHORIZONTAL);
    m_tagsText = new wxTextCtrl(m_annotationPane, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, 0);
    tagsBox->Add(m_tagsText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_addTagButton = new wxButton(m_annotationPane, wxID_ANY, "+=", wxDefaultPosition,
                                  wxDefaultSize, wxBU_EXACTFIT);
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
    paneSizer->Add(m_notesText, 1, wxEXPAND | wxALL, 5);

    SetAndFit(m_annotationPane, paneSizer);
}

void OrganizerFrameGui::BuildMenus() {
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
    m_visitSiteItem = addItem(m_helpMenu, "Visit " + kMakerHost);
    m_menubar->Append(m_helpMenu, "Help");

    SetMenuBar(m_menubar);
}

void OrganizerFrameGui::ConnectHandlers() {
    Connect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(OrganizerFrameGui::OnClose));
    m_filterText->Connect(wxEVT_COMMAND_TEXT_UPDATED,
                          wxCommandEventHandler(OrganizerFrameGui::OnFilterChanged), nullptr, this);
    m_filterButton->Connect(wxEVT_COMMAND_BUTTON_CLICKED,
                            wxCommandEventHandler(OrganizerFrameGui::OnFilterButton), nullptr,
                            this);
    m_assetList->Connect(wxEVT_COMMAND_LIST_BEGIN_DRAG,
                         wxListEventHandler(OrganizerFrameGui::OnAssetBeginDrag), nullptr, this);
    m_assetList->Connect(wxEVT_COMMAND_LIST_COL_CLICK,
                         wxListEventHandler(OrganizerFrameGui::OnAssetColumnClick), nullptr, this);
    m_assetList->Connect(wxEVT_COMMAND_LIST_ITEM_DESELECTED,
                         wxListEventHandler(OrganizerFrameGui::OnAssetDeselected), nullptr, this);
    m_assetList->Connect(wxEVT_COMMAND_LIST_ITEM_RIGHT_CLICK,
                         wxListEventHandler(OrganizerFrameGui::OnAssetRightClick), nullptr, this);
    m_assetList->Connect(wxEVT_COMMAND_LIST_ITEM_SELECTED,
                         wxListEventHandler(OrganizerFrameGui::OnAssetSelected), nullptr, this);
    m_playButton->Connect(wxEVT_COMMAND_BUTTON_CLICKED,
                          wxCommandEventHandler(OrganizerFrameGui::OnPlay), nullptr, this);
    m_stopButton->Connect(wxEVT_COMMAND_BUTTON_CLICKED,
                          wxCommandEventHandler(OrganizerFrameGui::OnStop), nullptr, this);
    m_ratingRadio->Connect(wxEVT_COMMAND_RADIOBOX_SELECTED,
                           wxCommandEventHandler(OrganizerFrameGui::OnRatingChanged), nullptr,
                           this);
    m_tagsText->Connect(wxEVT_COMMAND_TEXT_UPDATED,
                        wxCommandEventHandler(OrganizerFrameGui::OnTagsChanged), nullptr, this);
    m_notesText->Connect(wxEVT_COMMAND_TEXT_UPDATED,
                         wxCommandEventHandler(OrganizerFrameGui::OnNotesChanged), nullptr, this);
    Connect(m_forceSaveItem->GetId(), wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(OrganizerFrameGui::OnForceSave));
    Connect(m_saveAsItem->GetId(), wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(OrganizerFrameGui::OnSaveAs));
    Connect(m_loadItem->GetId(), wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(OrganizerFrameGui::OnLoad));
    Connect(m_refreshItem->GetId(), wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(OrganizerFrameGui::OnRefreshAssets));
    Connect(m_exportNowItem->GetId(), wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(OrganizerFrameGui::OnExportNow));
    Connect(m_exportConfigureItem->GetId(), wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(OrganizerFrameGui::OnExportConfigure));
    Connect(m_configurePrioritiesItem->GetId(), wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(OrganizerFrameGui::OnConfigurePriorities));
    Connect(m_helpWikiItem->GetId(), wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(OrganizerFrameGui::OnHelpWiki));
    Connect(m_visitSiteItem->GetId(), wxEVT_COMMAND_MENU_SELECTED,
            wxCommandEventHandler(OrganizerFrameGui::OnVisitSite));
}

OrganizerFrameGui::~OrganizerFrameGui() {
    Disconnect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(OrganizerFrameGui::OnClose));
    m_filterText->Disconnect(wxEVT_COMMAND_TEXT_UPDATED,
                             wxCommandEventHandler(OrganizerFrameGui::OnFilterChanged), nullptr,
                             this);
    m_filterButton->Disconnect(wxEVT_COMMAND_BUTTON_CLICKED,
                               wxCommandEventHandler(OrganizerFrameGui::OnFilterButton), nullptr,
                               this);
    m_assetList->Disconnect(wxEVT_COMMAND_LIST_BEGIN_DRAG,
                            wxListEventHandler(OrganizerFrameGui::OnAssetBeginDrag), nullptr, this);
    m_assetList->Disconnect(wxEVT_COMMAND_LIST_COL_CLICK,
                            wxListEventHandler(OrganizerFrameGui::OnAssetColumnClick), nullptr,
                            this);
    m_assetList->Disconnect(wxEVT_COMMAND_LIST_ITEM_DESELECTED,
                            wxListEventHandler(OrganizerFrameGui::OnAssetDeselected), nullptr,
                            this);
    m_assetList->Disconnect(wxEVT_COMMAND_LIST_ITEM_RIGHT_CLICK,
                            wxListEventHandler(OrganizerFrameGui::OnAssetRightClick), nullptr,
                            this);
    m_assetList->Disconnect(wxEVT_COMMAND_LIST_ITEM_SELECTED,
                            wxListEventHandler(OrganizerFrameGui::OnAssetSelected), nullptr, this);
    m_playButton->Disconnect(wxEVT_COMMAND_BUTTON_CLICKED,
                             wxCommandEventHandler(OrganizerFrameGui::OnPlay), nullptr, this);
    m_stopButton->Disconnect(wxEVT_COMMAND_BUTTON_CLICKED,
                             wxCommandEventHandler(OrganizerFrameGui::OnStop), nullptr, this);
    m_ratingRadio->Disconnect(wxEVT_COMMAND_RADIOBOX_SELECTED,
                              wxCommandEventHandler(OrganizerFrameGui::OnRatingChanged), nullptr,
                              this);
    m_tagsText->Disconnect(wxEVT_COMMAND_TEXT_UPDATED,
                           wxCommandEventHandler(OrganizerFrameGui::OnTagsChanged), nullptr, this);
    m_notesText->Disconnect(wxEVT_COMMAND_TEXT_UPDATED,
                            wxCommandEventHandler(OrganizerFrameGui::OnNotesChanged), nullptr,
                            this);
    Disconnect(wxID_ANY, wxEVT_COMMAND_MENU_SELECTED,
               wxCommandEventHandler(OrganizerFrameGui::OnForceSave));
    Disconnect(wxID_ANY, wxEVT_COMMAND_MENU_SELECTED,
               wxCommandEventHandler(OrganizerFrameGui::OnSaveAs));
    Disconnect(wxID_ANY, wxEVT_COMMAND_MENU_SELECTED,
               wxCommandEventHandler(OrganizerFrameGui::OnLoad));
    Disconnect(wxID_ANY, wxEVT_COMMAND_MENU_SELECTED,
               wxCommandEventHandler(OrganizerFrameGui::OnRefreshAssets));
    Disconnect(wxID_ANY, wxEVT_COMMAND_MENU_SELECTED,
               wxCommandEventHandler(OrganizerFrameGui::OnExportNow));
    Disconnect(wxID_ANY, wxEVT_COMMAND_MENU_SELECTED,
               wxCommandEventHandler(OrganizerFrameGui::OnExportConfigure));
    Disconnect(wxID_ANY, wxEVT_COMMAND_MENU_SELECTED,
               wxCommandEventHandler(OrganizerFrameGui::OnConfigurePriorities));
    Disconnect(wxID_ANY, wxEVT_COMMAND_MENU_SELECTED,
               wxCommandEventHandler(OrganizerFrameGui::OnHelpWiki));
    Disconnect(wxID_ANY, wxEVT_COMMAND_MENU_SELECTED,
               wxCommandEventHandler(OrganizerFrameGui::OnVisitSite));
}

void OrganizerFrameGui::OnMainSplitterIdle(wxIdleEvent&) {
    if (!m_mainSplitter->IsShownOnScreen()) return;
    m_mainSplitter->SetSashPosition(kMainSash);
    m_mainSplitter->Disconnect(
        wxEVT_IDLE, wxIdleEventHandler(OrganizerFrameGui::OnMainSplitterIdle), nullptr, this);
}

void OrganizerFrameGui::OnDetailSplitterIdle(wxIdleEvent&) {
    if (!m_detailSplitter->IsShownOnScreen()) return;
    m_detailSplitter->SetSashPosition(kDetailSash);
    m_detailSplitter->Disconnect(
        wxEVT_IDLE, wxIdleEventHandler(OrganizerFrameGui::OnDetailSplitterIdle), nullptr, this);
}

void OrganizerFrameGui::OnPreviewSplitterIdle(wxIdleEvent&) {
    if (!m_previewSplitter->IsShownOnScreen()) return;
    m_previewSplitter->SetSashPosition(kPreviewSash);
    m_previewSplitter->Disconnect(
        wxEVT_IDLE, wxIdleEventHandler(OrganizerFrameGui::OnPreviewSplitterIdle), nullptr, this);
}
