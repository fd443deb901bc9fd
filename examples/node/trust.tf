; Destinations and the neighbours that carry mail for them; the last
; neighbour that is one of our links wins.
2:9992/*   2:9991/1     ; net 9992 hangs below the neighbour net
2:9993/5   2:9990/20
