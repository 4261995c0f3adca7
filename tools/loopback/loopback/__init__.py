"""The loopback world: the account service, the instance router and the
social server of Vexholm Online on this machine, with the game server of
tools/test-server, so that the client plays the whole loop without any real
service. See ferrow-loopback."""
