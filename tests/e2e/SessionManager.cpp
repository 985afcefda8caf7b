// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest X session manager a logout needs, for the end-to-end tests: it writes its
// address (for SESSION_MANAGER) to the file given, registers the clients that connect, and
// at SIGUSR1 (interaction allowed) or SIGUSR2 (no interaction) asks them to save themselves
// for a shutdown. It grants every interaction asked for, then tells each client to die, or
// that the shutdown was cancelled when a client cancelled it, and prints each step on
// standard output: "registered", "interact", "cancelled", "done", "die", "closed".
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Written by the signal handlers, then read and cleared by the loop in main. A handler may
// portably assign this type and do little else.
volatile std::sig_atomic_t logoutAsked = 0;
volatile std::sig_atomic_t interactStyle = SmInteractStyleAny;

// NewClient allocates it and hands it to SMlib as the data of each callback. CloseConnection nulls
// both pointers but leaves the object in the clients list, so a walk over that list must test conn
// before using it.
struct Client {
    SmsConn conn = nullptr;
    IceConn ice = nullptr;
    bool cancelled = false;
    // True from the shutdown request until its SaveYourselfDone. It tells that answer apart from
    // the answer to the save asked for at registration.
    bool shuttingDown = false;
};

std::vector<Client*> clients;
// Every connection accepted; a client's is among them once it has set up the protocol.
std::vector<IceConn> connections;

// Flushes each line, because standard output to a pipe or file is buffered and a waiting test
// would not see the step in time.
void Say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// A null previousId marks a new client, which gets a generated id. A returning client keeps the id
// it sent and is not asked for the first save.
Status RegisterClient(SmsConn conn, SmPointer data, char* previousId) {
    char* id = previousId ? previousId : SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    // A new client is asked to save itself once, as the protocol wants.
    if (!previousId)
        SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    static_cast<Client*>(data)->cancelled = false;
    Say("registered");
    return 1;
}

void InteractRequest(SmsConn conn, SmPointer, int) {
    Say("interact");
    SmsInteract(conn);
}

// Just notes the answer. SaveYourselfDone acts on it, once the client has finished saving.
void InteractDone(SmsConn, SmPointer data, Bool cancel) {
    if (cancel) {
        static_cast<Client*>(data)->cancelled = true;
        Say("cancelled");
    }
}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void SaveYourselfPhase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}

void SaveYourselfDone(SmsConn conn, SmPointer data, Bool) {
    auto* client = static_cast<Client*>(data);
    // The save asked for at registration ends here, with nothing printed.
    if (!client->shuttingDown)
        return;
    client->shuttingDown = false;
    Say("done");
    if (client->cancelled) {
        SmsShutdownCancelled(conn);
    } else {
        Say("die");
        SmsDie(conn);
    }
}

// Reached from SMlib when a client closes in order, and from HandleConnection when its connection
// breaks.
void CloseConnection(SmsConn conn, SmPointer data, int, char**) {
    auto* client = static_cast<Client*>(data);
    // Fetched first, since SmsCleanUp frees conn.
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    // Without negotiation IceCloseConnection closes at once instead of asking the other side.
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    connections.erase(std::remove(connections.begin(), connections.end(), ice), connections.end());
    client->conn = nullptr;
    client->ice = nullptr;
    Say("closed");
}

// SMlib leaves both the properties and their array to the callback to free.
void SetProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void DeleteProperties(SmsConn, SmPointer, int, char** names) {
    std::free(names);
}

void GetProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

// SMlib calls this when a client sets up the protocol. A callback added below needs its bit in the
// mask too, and a nonzero return accepts the client.
Status NewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    auto* client = new Client;
    client->conn = conn;
    client->ice = SmsGetIceConnection(conn);
    clients.push_back(client);
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client = {RegisterClient, client};
    callbacks->interact_request = {InteractRequest, client};
    callbacks->interact_done = {InteractDone, client};
    callbacks->save_yourself_request = {SaveYourselfRequest, client};
    callbacks->save_yourself_phase2_request = {SaveYourselfPhase2Request, client};
    callbacks->save_yourself_done = {SaveYourselfDone, client};
    callbacks->close_connection = {CloseConnection, client};
    callbacks->set_properties = {SetProperties, client};
    callbacks->delete_properties = {DeleteProperties, client};
    callbacks->get_properties = {GetProperties, client};
    return 1;
}

Bool AnyHost(char*) {
    return True;
}

// Like its twin below, it sets flags and leaves the work to main, as neither printing nor the SM
// calls may run inside a signal handler.
extern "C" void AskWithInteraction(int) {
    logoutAsked = 1;
    interactStyle = SmInteractStyleAny;
}

extern "C" void AskWithoutInteraction(int) {
    logoutAsked = 1;
    interactStyle = SmInteractStyleNone;
}

void HandleConnection(IceConn ice) {
    // Other results need nothing here: the connection is still good, or it has already been closed
    // while its messages were processed.
    if (IceProcessMessages(ice, nullptr, nullptr) != IceProcessMessagesIOError)
        return;
    auto client =
        std::find_if(clients.begin(), clients.end(), [&](Client* c) { return c->ice == ice; });
    if (client != clients.end()) {
        CloseConnection((*client)->conn, *client, 0, nullptr);
    } else {
        // The peer went away before it became a session client, so there is just the ICE
        // connection to drop.
        IceCloseConnection(ice);
        connections.erase(std::remove(connections.begin(), connections.end(), ice),
                          connections.end());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file for the address>\n", argv[0]);
        return 2;
    }
    // Installed before the address is written: a test that signals as soon as the file appears
    // must not hit the default action, which ends the process.
    std::signal(SIGUSR1, AskWithInteraction);
    std::signal(SIGUSR2, AskWithoutInteraction);
    char error[256] = "";
    if (!SmsInitialize("qiva-e2e", "1", NewClient, nullptr, AnyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], AnyHost);
    FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fprintf(out, "%s\n", IceComposeNetworkIdList(count, listeners));
    std::fclose(out);
    for (;;) {
        // A signal during poll makes it return early, and one that lands just before poll waits at
        // most the 100 ms timeout.
        if (logoutAsked) {
            logoutAsked = 0;
            for (Client* c : clients)
                if (c->conn) {
                    // Both flags are set before the request, so a cancel from an earlier logout
                    // does not decide this one.
                    c->shuttingDown = true;
                    c->cancelled = false;
                    SmsSaveYourself(c->conn, SmSaveBoth, True, interactStyle, False);
                }
        }
        // Listeners come first, then connections: with 2 listeners, polled[0] is at fds[2].
        std::vector<pollfd> fds;
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        // A copy, because accepting and closing change connections while the results still have to
        // match their indexes.
        const std::vector<IceConn> polled = connections;
        for (IceConn ice : polled)
            fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
        if (poll(fds.data(), fds.size(), 100) <= 0)
            continue;
        for (int i = 0; i < count; ++i) {
            if (!(fds[std::size_t(i)].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            IceConn ice = IceAcceptConnection(listeners[i], &status);
            if (!ice)
                continue;
            IceConnectStatus state;
            // Finishes the ICE handshake before the connection joins the polled ones.
            while ((state = IceConnectionStatus(ice)) == IceConnectPending)
                IceProcessMessages(ice, nullptr, nullptr);
            if (state == IceConnectAccepted)
                connections.push_back(ice);
            else
                IceCloseConnection(ice);
        }
        // A hang-up is handled too, so that reading the connection reports the I/O error that
        // cleans it up.
        for (std::size_t i = 0; i < polled.size(); ++i)
            if (fds[std::size_t(count) + i].revents & (POLLIN | POLLHUP))
                HandleConnection(polled[i]);
    }
}
