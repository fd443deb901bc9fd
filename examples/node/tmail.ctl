; T-mail routing of Lighthouse BBS (an example).
; Hand-made routes above the markers come first.
Mail   2:9990/20.1 2:9990/20

; --- routing by weave begins ---
; --- routing by weave ends ---
