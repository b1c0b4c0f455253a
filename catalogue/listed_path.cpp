/*
 * Finds two offsets once, in the constructor: the file name's start and the extension's period.
 * The other methods cut their parts out of the path by these.
 */
#include "catalogue/listed_path.h"

ListedPath::ListedPath(const wxString& path) : m_path(path) {
    const size_t slash = path.rfind('/');
    m_fileStart = slash == wxString::npos ? 0 : slash + 1;
    const size_t period = path.rfind('.');
    // Strictly greater, so ".png" has no extension; a period in a folder name lies before
    // m_fileStart and does not count either.
    m_extPeriod = period != wxString::npos && period > m_fileStart ? period : wxString::npos;
}

wxString ListedPath::Name() const {
    return m_path.substr(m_fileStart, NameEnd() - m_fileStart);
}

bool ListedPath::NameIs(const wxString& name) const {
    return m_path.compare(m_fileStart, NameEnd() - m_fileStart, name) == 0;
}

wxString ListedPath::Ext() const {
    return m_extPeriod == wxString::npos ? wxString() : m_path.substr(m_extPeriod + 1);
}

wxString ListedPath::AssetKey() const {
    // The folder between the first component and the file name, put together
    // in one buffer.
    const size_t firstSlash = m_path.find('/');
    const size_t nameEnd = NameEnd();
    const bool hasFolder = firstSlash != wxString::npos && firstSlash + 1 < m_fileStart;
    // Leaves out the slashes at both ends: "assets/ann/set/tree.png" has firstSlash 6 and
    // m_fileStart 15, giving 7 for "ann/set".
    const size_t folderLength = hasFolder ? m_fileStart - firstSlash - 2 : 0;
    wxString key;
    key.reserve(folderLength + 1 + nameEnd - m_fileStart);
    if (hasFolder) key.append(m_path, firstSlash + 1, folderLength);
    key += '/';
    key.append(m_path, m_fileStart, nameEnd - m_fileStart);
    return key;
}
