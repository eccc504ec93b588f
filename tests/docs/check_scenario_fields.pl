#!/usr/bin/perl
# Holds the scenario field table of docs/simulator.md to what the simulator
# says of its fields: the same fields in the same order, and for each the same
# form ("takes") and default, word for word, as `korvane-sim help run` prints
# them from the simulator's one table of fields.
#
# In the docs: the first table under "## Scenarios" with the columns field,
# takes and default (backticks and runs of spaces do not count). In the help:
# each "  name=PLACEHOLDER  text" block up to a blank or less indented line,
# whose text holds ". Takes FORM. Default DEFAULT. Example".
#
# usage: check_scenario_fields.pl SOURCE_DIR KORVANE_SIM
# Exit status: 0 they agree, 1 they differ (each difference named), 2 a bad
# command line.
use strict;
use warnings;

@ARGV == 2 or do { print STDERR "usage: check_scenario_fields.pl SOURCE_DIR KORVANE_SIM\n"; exit 2 };
my ($source, $sim) = @ARGV;
my $page = "$source/docs/simulator.md";

sub stop { print STDERR "check_scenario_fields.pl: @_\n"; exit 1 }

sub plain {
    my ($text) = @_;
    $text =~ s/`//g;
    $text =~ s/\s+/ /g;
    $text =~ s/^ | $//g;
    return $text;
}

# [name, form, default] of each row of the docs' field table.
sub docs_fields {
    open my $in, '<', $page or stop("cannot open $page: $!");
    my ($in_section, @columns, @fields) = (0);
    while (my $line = <$in>) {
        if ($line =~ /^## /) {
            last if $in_section;
            $in_section = $line =~ /^## Scenarios\s*$/;
            next;
        }
        next unless $in_section;
        if ($line !~ /^\|(.*)\|\s*$/) {
            last if @columns;
            next;
        }
        my @cells = map { plain($_) } split /\|/, $1, -1;
        if (!@columns) {
            @columns = @cells;
            next;
        }
        next if $cells[0] =~ /^[-: ]+$/;
        my %row;
        @row{@columns} = @cells;
        push @fields, [$row{field}, $row{takes}, $row{default}];
    }
    for my $column (qw(field takes default)) {
        stop("$page: the table under '## Scenarios' has no column '$column'")
          unless grep { $_ eq $column } @columns;
    }
    return @fields;
}

# [name, form, default] of each field the help describes.
sub help_fields {
    open my $in, '-|', $sim, 'help', 'run' or stop("cannot run $sim: $!");
    my (@blocks, $current);
    while (my $line = <$in>) {
        if ($line =~ /^  ([a-z_]+)=\S+\s+(.*)$/) {
            push @blocks, $current = [$1, $2];
        } elsif ($current && $line =~ /^ {3,}(\S.*)$/) {
            $current->[1] .= " $1";
        } else {
            undef $current;
        }
    }
    close $in or stop("$sim help run failed (status " . ($? >> 8) . ")");
    my @fields;
    for my $block (@blocks) {
        my ($name, $text) = ($block->[0], plain($block->[1]));
        $text =~ /\. Takes (.*?)\. Default (.*?)\. Examples?: / or
          stop("the help's field '$name' has no 'Takes ... Default ... Example': $text");
        push @fields, [$name, $1, $2];
    }
    return @fields;
}

my @docs = docs_fields();
my @help = help_fields();
stop("$sim help run describes no scenario field (no \"  name=VALUE  text\" line)") unless @help;
my @problems;
my @docs_names = map { $_->[0] } @docs;
my @help_names = map { $_->[0] } @help;
my %in_docs = map { $_->[0] => $_ } @docs;
my %in_help = map { $_->[0] => $_ } @help;
push @problems, "field '$_' is in the help but not in the table" for grep { !$in_docs{$_} } @help_names;
push @problems, "field '$_' is in the table but not in the help" for grep { !$in_help{$_} } @docs_names;
for my $name (grep { $in_help{$_} } @docs_names) {
    my @what = (undef, 'form', 'default');
    for my $i (1, 2) {
        my ($said, $is) = ($in_docs{$name}[$i], $in_help{$name}[$i]);
        push @problems, "field '$name': the table's $what[$i] is '$said', the help's '$is'" if $said ne $is;
    }
}
my @common_docs = grep { $in_help{$_} } @docs_names;
my @common_help = grep { $in_docs{$_} } @help_names;
push @problems, "the table's order is @common_docs, the help's @common_help"
  if "@common_docs" ne "@common_help";
if (@problems) {
    print STDERR "$page: $_ (the help is right: write what it prints)\n" for @problems;
    exit 1;
}
printf "docs/simulator.md: %d scenario fields agree with the help\n", scalar @help;
