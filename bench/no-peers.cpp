// The build without the peer libraries: no peer cases.
namespace tessera::bench {
void RegisterPeerCases() {}
}  // namespace tessera::bench
