#!/usr/bin/perl
# Runs a command and returns only when it and every program started from it have ended,
# including programs whose starter ended before them. Wine starts each Windows program as an
# orphan in a session of its own, and the setup's uninstaller hands over to a copy of itself
# and ends, so neither the command's own end nor a look at the process list can tell that
# nothing is left. This process becomes the child subreaper of everything below it: the
# kernel hands it every orphan of its descendants, and wait() answers "no child" only when
# none is left. Exits with the command's exit status.
#
#   perl run-and-wait.pl COMMAND [ARGUMENT...]
use strict;
use warnings;

require 'syscall.ph';    # SYS_prctl for this machine's architecture
my $PR_SET_CHILD_SUBREAPER = 36;

@ARGV or die "usage: perl run-and-wait.pl COMMAND [ARGUMENT...]\n";
syscall(&SYS_prctl, $PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0
  or die "run-and-wait: cannot become the subreaper of the command: $!\n";
defined(my $command = fork()) or die "run-and-wait: fork: $!\n";
if ($command == 0) {
  exec { $ARGV[0] } @ARGV or die "run-and-wait: cannot run $ARGV[0]: $!\n";
}
my $status = 0;
while ((my $pid = wait()) != -1) {
  $status = $? if $pid == $command;
}
exit($status & 127 ? 128 + ($status & 127) : $status >> 8);
