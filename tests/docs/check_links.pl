#!/usr/bin/perl
# Follows every relative link of README.md and the pages under docs/: the
# file it names must be there, and an #anchor must be one that a heading of
# the target gives.
# Links in code (fenced blocks, `spans`) and links with a scheme (https:) are
# not followed.
#
# Anchors by the usual heading-to-anchor rule: the heading's text without its
# markup, lower case, every character but letters, digits, spaces, hyphens and
# underscores dropped, each space a hyphen; the second heading of the same
# anchor gets "-1", the third "-2".
#
# usage: check_links.pl SOURCE_DIR
# Exit status: 0 every link resolves, 1 a broken link, 2 a bad command line.
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));
use File::Basename qw(dirname);
use File::Find qw(find);

@ARGV == 1 or do { print STDERR "usage: check_links.pl SOURCE_DIR\n"; exit 2 };
my $source = $ARGV[0];
-d $source or do { print STDERR "check_links.pl: no folder '$source'\n"; exit 1 };

# The lines of a Markdown file that are not code: fenced blocks blanked, so
# that line numbers still count.
sub prose_lines {
    my ($path) = @_;
    open my $in, '<', $path or return;
    my ($fence, @lines) = ('');
    while (my $line = <$in>) {
        chomp $line;
        if ($fence eq '' && $line =~ /^\s{0,3}(`{3,}|~{3,})/) {
            $fence = $1;
            push @lines, '';
        } elsif ($fence ne '' && $line =~ /^\s{0,3}\Q$fence\E\s*$/) {
            $fence = '';
            push @lines, '';
        } else {
            push @lines, $fence eq '' ? $line : '';
        }
    }
    return \@lines;
}

sub anchor_of {
    my ($heading) = @_;
    $heading =~ s/!?\[([^\]]*)\]\([^)]*\)/$1/g;    # a link's text only
    $heading =~ s/[`*]//g;                          # code and emphasis marks
    $heading = lc $heading;
    $heading =~ s/[^\w\- ]//g;
    $heading =~ tr/ /-/;
    return $heading;
}

my %anchors_of;    # path => { anchor => 1 }
sub anchors {
    my ($path) = @_;
    return $anchors_of{$path} if $anchors_of{$path};
    my (%anchors, %seen);
    for my $line (@{ prose_lines($path) || [] }) {
        next unless $line =~ /^\s{0,3}#{1,6}\s+(.*?)(?:\s+#+)?\s*$/;
        my $anchor = anchor_of($1);
        my $count = $seen{$anchor}++;
        $anchors{ $count ? "$anchor-$count" : $anchor } = 1;
    }
    return $anchors_of{$path} = \%anchors;
}

# README.md and every page under docs/, in its subfolders too.
-d "$source/docs" or die "check_links.pl: cannot read $source/docs\n";
my @pages;
find({ no_chdir => 1, wanted => sub { push @pages, $File::Find::name if /\.md$/ && -f } },
     "$source/docs");
my @files = ('README.md', sort map { substr $_, length("$source/") } @pages);

my ($links, $broken) = (0, 0);
for my $file (@files) {
    my $lines = prose_lines("$source/$file") or do {
        print STDERR "$file: cannot read: $!\n";
        $broken++;
        next;
    };
    for my $number (1 .. @$lines) {
        (my $line = $lines->[ $number - 1 ]) =~ s/`[^`]*`//g;
        my @targets = $line =~ /\]\(\s*<?([^)\s>]*)>?(?:\s+"[^"]*")?\s*\)/g;
        push @targets, $1 if $line =~ /^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)/;
        for my $target (@targets) {
            next if $target =~ /^[a-z][a-z0-9+.-]*:/i;
            $links++;
            my ($path, $anchor) = $target =~ /^([^#]*)(?:#(.*))?$/;
            my $full = $path eq '' ? "$source/$file"
                                   : dirname("$source/$file") . "/$path";
            my $where = "$file:$number: link '$target'";
            if (!-e $full) {
                print STDERR "$where: no file $path (from " . dirname($file) . "/)\n";
                $broken++;
            } elsif (defined $anchor && $full !~ /\.md$/) {
                print STDERR "$where: #$anchor in a file that is not Markdown has no headings\n";
                $broken++;
            } elsif (defined $anchor && !anchors($full)->{$anchor}) {
                my $in = $path eq '' ? $file : $path;
                print STDERR "$where: no heading of $in gives #$anchor\n";
                $broken++;
            }
        }
    }
}
if ($broken) {
    print STDERR "$broken of $links links broken: fix the link or the heading it names\n";
    exit 1;
}
print "docs: $links links in " . @files . " files resolve\n";
exit 0;
