#pragma once
// The client handling of the project manager: the clients page, the two
// client lists, deletion, the client listing export and the client data
// import. The page's handlers are members of projclientmanager (declared in
// projclientmanager.h, defined in Clients.cpp); what is reachable without
// the manager window is here.

class QWidget;

namespace clientsModule {

// File > Import Client Data...: asks for a client data file, asks before it
// replaces every client, refuses a file that is not client data, replaces
// the client list, saves it and has an open manager rebuild its lists.
// Gives true when the clients were replaced.
bool importClientData(QWidget* parent);

// Reads the client file again where another running copy changed it since
// this copy last read or wrote it (PrefsModule::catchUpWithClientFile): an
// open manager shows the clients it holds now, and a client both changed
// differently is told. Before anything offers or uses the clients.
void catchUp(QWidget* parent);

} // namespace clientsModule
