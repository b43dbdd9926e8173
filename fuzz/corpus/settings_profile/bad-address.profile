LAN / IP Address = 1.2.3.256
