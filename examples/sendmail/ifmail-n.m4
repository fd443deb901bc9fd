PUSHDIVERT(-1)
#
# ifmail-n: sendmail's mailer for FidoNet netmail of the normal grade.
#
# The ifmail gateway defines the mailers ifmail, ifmail-c (crash) and
# ifmail-h (hold), but none for the normal grade, which the ifmail section
# of weave names for its Direct and Normal links. This mailer is the
# gateway's plain ifmail mailer with ifmail's normal grade option, -gn, and
# takes the same settings when the .mc gives them: IFMAIL_MAILER_PATH,
# IFMAIL_MAILER_FLAGS, IFMAIL_MAILER_ARGS, IFMAIL_MAILER_MAX and
# IFMAIL_MAILER_CHARSET.
#
# Install it as mailer/ifmail-n.m4 in sendmail's cf directory (on Debian
# /usr/share/sendmail/cf/mailer/) and add a line for it to sendmail.mc, after
# the line of the gateway's mailers (weave's README shows both lines).
#
ifdef(`IFMAIL_MAILER_PATH',, `define(`IFMAIL_MAILER_PATH', `/usr/lib/ifmail/ifmail')')
ifdef(`IFMAIL_MAILER_FLAGS',, `define(`IFMAIL_MAILER_FLAGS', `')')
ifdef(`IFMAIL_MAILER_ARGS',, `define(`IFMAIL_MAILER_ARGS', `ifmail -r $h $u')')
POPDIVERT
###################################################
###   ifmail-n: FidoNet netmail of normal grade   ###
###################################################

Mifmail-n,	P=IFMAIL_MAILER_PATH, F=CONCAT(`8mDFMuCS', IFMAIL_MAILER_FLAGS),
		S=11, R=21, T=X-FTN/RFC822/X-Unix, U=ftn:ftn,ifdef(`IFMAIL_MAILER_MAX', ` M=IFMAIL_MAILER_MAX,')ifdef(`IFMAIL_MAILER_CHARSET', ` C=IFMAIL_MAILER_CHARSET,')
		A=IFMAIL_MAILER_ARGS -gn
