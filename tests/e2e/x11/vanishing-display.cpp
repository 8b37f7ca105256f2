// A display whose server goes away at a chosen byte: it forwards every connection made to it to
// the server of $DISPLAY, and once connection CONNECTION (0 for the first one made) has been sent
// its setup reply and BYTES bytes more by that server, it closes every connection and stops
// listening, as a server that is killed does. So each moment of a client's start after its
// connection is set up can be the one at which its server goes.
//   vanishing-display CONNECTION BYTES|never [FIRST]
// Listens on TCP, on 127.0.0.1 only, on the first free display number from FIRST (64) on, and
// prints the display's name (127.0.0.1:N) on the first line of standard output. With "never" it only counts: each connection's bytes after its setup
// reply go to standard output as "connection I: N bytes" when it ends. Ends on SIGTERM, or after
// a minute.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Link {
  int client;
  int server;
  long long fromServer = 0;  // bytes the server has sent on it
  bool clientSpoke = false;
  bool mostSignificantFirst = false;  // the byte order the client asked for
  unsigned char header[8] = {};       // the setup reply's first bytes
  long long setupSize = -1;           // known once its header has come
};

// Takes the setup reply's header from the next `count` bytes the server sends; its bytes 6 and 7
// are the length of the rest in 4-byte units, in the client's byte order.
void readSetupHeader(Link& link, const char* data, ssize_t count) {
  for (ssize_t i = 0; i < count && link.fromServer + i < 8; ++i)
    link.header[link.fromServer + i] = static_cast<unsigned char>(data[i]);
  if (link.setupSize >= 0 || link.fromServer + count < 8) return;
  const unsigned units = link.mostSignificantFirst ? link.header[6] << 8 | link.header[7]
                                                   : link.header[7] << 8 | link.header[6];
  link.setupSize = 8 + 4LL * units;
}

// The UNIX socket of a local display ":N" or ":N.S".
int connectToServer(const char* display) {
  if (!display || display[0] != ':') return -1;
  const int number = std::atoi(display + 1);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", number);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A listening socket on the port of the first free display number from `first` on. A test
// starts over a hundred of these within a minute, and other runs on the machine start theirs, so
// a port whose last connections still wait out TCP's TIME_WAIT is taken again (SO_REUSEADDR, for
// connections that had it too), and the numbers go far enough for the ports that others hold.
int listenOnFreeDisplay(int first, int& number) {
  for (number = first; number < 2000; ++number) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int reuse = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd, 8) == 0)
      return fd;
    close(fd);
  }
  return -1;
}

// Sends all of `count` bytes; false when the other side is gone.
bool sendAll(int fd, const char* data, ssize_t count) {
  while (count > 0) {
    const ssize_t sent = send(fd, data, static_cast<size_t>(count), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    count -= sent;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: vanishing-display CONNECTION BYTES|never [FIRST]\n");
    return 2;
  }
  const std::size_t cutConnection = std::strtoul(argv[1], nullptr, 10);
  const bool counting = std::strcmp(argv[2], "never") == 0;
  const long long cutAt = counting ? 0 : std::strtoll(argv[2], nullptr, 10);
  const char* upstream = std::getenv("DISPLAY");

  int number = 0;
  const int listener = listenOnFreeDisplay(argc == 4 ? std::atoi(argv[3]) : 64, number);
  if (listener < 0) {
    std::perror("vanishing-display: cannot listen on a display port");
    return 1;
  }
  std::printf("127.0.0.1:%d\n", number);
  std::fflush(stdout);

  std::vector<Link> links;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  bool cut = false;
  while (!cut && std::chrono::steady_clock::now() < deadline) {
    // Links that ended keep their place, so that a connection's number is the order it came in;
    // poll passes over their closed sockets (-1).
    std::vector<pollfd> sources{{listener, POLLIN, 0}};
    for (const Link& link : links) {
      sources.push_back({link.client, POLLIN, 0});
      sources.push_back({link.server, POLLIN, 0});
    }
    if (poll(sources.data(), sources.size(), 100) < 0) break;

    if (sources[0].revents & POLLIN) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = client < 0 ? -1 : connectToServer(upstream);
      if (server < 0) {
        if (client >= 0) close(client);
      } else {
        links.push_back({client, server});
      }
    }
    for (std::size_t i = 0; i < links.size() && !cut; ++i) {
      Link& link = links[i];
      if (link.client < 0) continue;
      bool ended = false;
      char buffer[65536];
      if (sources[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t got = recv(link.client, buffer, sizeof buffer, 0);
        if (got > 0 && !link.clientSpoke) {
          link.clientSpoke = true;
          link.mostSignificantFirst = buffer[0] == 'B';
        }
        ended = got <= 0 || !sendAll(link.server, buffer, got);
      }
      if (!ended && sources[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t got = recv(link.server, buffer, sizeof buffer, 0);
        if (got > 0) readSetupHeader(link, buffer, got);
        if (got > 0 && !counting && i == cutConnection && link.setupSize >= 0 &&
            link.fromServer + got >= link.setupSize + cutAt) {
          got = static_cast<ssize_t>(link.setupSize + cutAt - link.fromServer);
          cut = true;
        }
        ended = got <= 0 || !sendAll(link.client, buffer, got);
        if (got > 0) link.fromServer += got;
      }
      if (ended) {
        if (counting)
          std::printf("connection %zu: %lld bytes\n", i, link.fromServer - link.setupSize);
        std::fflush(stdout);
        close(link.client);
        close(link.server);
        link.client = link.server = -1;
      }
    }
  }
  for (const Link& link : links) {
    if (link.client < 0) continue;
    close(link.client);
    close(link.server);
  }
  close(listener);
  return 0;
}
