# the lobby
LAN / IP Address = 192.168.0.50
@lobby Wireless / Radio 1 Channel = 11
Wireless / Radio 1 AP Mode = WDS (3)
Filters / Radio 2 MAC Filter 4 = 00-a0-c5-fe-12-ab
DHCP Server / Static Lease 2 Domain = " padded \x41"
Admin / Password = s3cret
